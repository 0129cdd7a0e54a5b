// SPDX-License-Identifier: MIT
#include "model/geometry.h"

namespace pavo {

Point place_point(const Placement& place, std::int16_t x, std::int16_t y, int orientation) {
    std::int16_t a = w16(x + LIB_ORIGIN_X);
    std::int16_t b = w16(y + LIB_ORIGIN_Y);
    switch (orientation & 3) {
        case 0:
            return {w16(place.place_x + a), w16(place.place_y + b)};
        case 1:
            return {w16(place.place_x - b), w16(place.place_y + a)};
        case 2:
            return {w16(place.place_x - a), w16(place.place_y - b)};
        default:
            return {w16(place.place_x + b), w16(place.place_y - a)};
    }
}

Element line_element(const Segment& s) {
    Element line;
    line.xu = s.xu;
    line.yu = s.yu;
    line.kind = KIND_LINE;
    line.xv = s.xv;
    line.yv = s.yv;
    return line;
}

Segment place_segment(const Placement& place, const Element& e, int orientation) {
    Point p = place_point(place, e.xu, e.yu, orientation);
    Point q = place_point(place, e.xv, e.yv, orientation);
    return {p.x, p.y, q.x, q.y};
}

bool near_segment(std::int16_t px, std::int16_t py, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2, int along) {
    std::int16_t xa = x1 < x2 ? x1 : x2;
    std::int16_t xb = x1 < x2 ? x2 : x1;
    std::int16_t ya = y1 < y2 ? y1 : y2;
    std::int16_t yb = y1 < y2 ? y2 : y1;
    std::int16_t x_lo, x_hi, y_lo, y_hi;
    if (w16(yb - ya) < TOUCH_TOL) {
        x_lo = w16(xa - along);
        x_hi = w16(xb + along);
        y_lo = w16(ya - ACROSS_TOL);
        y_hi = w16(yb + ACROSS_TOL);
    } else if (w16(xb - xa) < TOUCH_TOL) {
        x_lo = w16(xa - ACROSS_TOL);
        x_hi = w16(xb + ACROSS_TOL);
        y_lo = w16(ya - along);
        y_hi = w16(yb + along);
    } else {
        return false;
    }
    return px >= x_lo && px <= x_hi && py >= y_lo && py <= y_hi;
}

bool pin_touches_line(const Placement& place, const Element& pin, std::int16_t x1, std::int16_t y1,
                      std::int16_t x2, std::int16_t y2, int orientation) {
    Segment s = place_segment(place, pin, orientation);
    if (abs16(w16(s.xu - s.xv)) >= 2 && abs16(w16(s.yu - s.yv)) >= 2) return false;
    std::int16_t x_lo = w16((s.xu < s.xv ? s.xu : s.xv) - TOUCH_TOL);
    std::int16_t x_hi = w16((s.xu < s.xv ? s.xv : s.xu) + TOUCH_TOL);
    std::int16_t y_lo = w16((s.yu < s.yv ? s.yu : s.yv) - TOUCH_TOL);
    std::int16_t y_hi = w16((s.yu < s.yv ? s.yv : s.yu) + TOUCH_TOL);
    auto inside = [&](std::int16_t x, std::int16_t y) {
        return x >= x_lo && x <= x_hi && y >= y_lo && y <= y_hi;
    };
    return inside(x1, y1) || inside(x2, y2);
}

}  // namespace pavo
