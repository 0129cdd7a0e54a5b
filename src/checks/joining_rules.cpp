#include "checks/joining_rules.h"

#include <algorithm>
#include <cstdlib>

namespace pavo::checks {

Box box_of(const Segment& s) {
    return {std::min(s.xu, s.xv), std::min(s.yu, s.yv), std::max(s.xu, s.xv), std::max(s.yu, s.yv)};
}

bool is_vertical(const Segment& s) {
    return std::abs(s.xu - s.xv) < TOUCH_TOL;
}

bool is_horizontal(const Segment& s) {
    return std::abs(s.yu - s.yv) < TOUCH_TOL;
}

int distance_to_box(int x, int y, const Box& b) {
    const int dx = x < b.x_lo ? b.x_lo - x : x > b.x_hi ? x - b.x_hi : 0;
    const int dy = y < b.y_lo ? b.y_lo - y : y > b.y_hi ? y - b.y_hi : 0;
    return std::max(dx, dy);
}

bool within(int ax, int ay, int bx, int by, int tol) {
    return std::abs(ax - bx) <= tol && std::abs(ay - by) <= tol;
}

bool lines_touch(const Segment& k, const Segment& s) {
    if (within(k.xu, k.yu, s.xu, s.yu, TOUCH_TOL) || within(k.xv, k.yv, s.xu, s.yu, TOUCH_TOL) ||
        within(k.xu, k.yu, s.xv, s.yv, TOUCH_TOL) || within(k.xv, k.yv, s.xv, s.yv, TOUCH_TOL))
        return true;
    // A line ending on the middle of a perpendicular one needs a dot.
    if (std::abs(s.xu - s.xv) < 2 && std::abs(k.yu - k.yv) < 2) return false;
    if (std::abs(s.yu - s.yv) < 2 && std::abs(k.xu - k.xv) < 2) return false;
    const Box b = widened(box_of(s), TOUCH_TOL);
    auto inside = [&](int x, int y) {
        return x >= b.x_lo && x <= b.x_hi && y >= b.y_lo && y <= b.y_hi;
    };
    return inside(k.xu, k.yu) || inside(k.xv, k.yv);
}

bool dot_in_reach(int px, int py, const Segment& s) {
    const Box b = widened(box_of(s), TOUCH_TOL);
    return px > b.x_lo && px < b.x_hi && py > b.y_lo && py < b.y_hi;
}

bool dot_leads_to(int px, int py, const Segment& s, const Segment& k) {
    const Box kb = box_of(k);
    const bool y_inside = py > kb.y_lo - TOUCH_TOL && py < kb.y_hi + TOUCH_TOL;
    if (std::abs(s.xu - s.xv) < TOUCH_TOL && kb.y_hi - kb.y_lo < TOUCH_TOL && y_inside &&
        px > kb.x_lo - TOUCH_TOL && px < kb.x_hi + TOUCH_TOL)
        return true;
    return std::abs(s.yu - s.yv) < TOUCH_TOL && kb.x_hi - kb.x_lo < TOUCH_TOL &&
           px >= kb.x_lo - TOUCH_TOL && px <= kb.x_hi + TOUCH_TOL && y_inside;
}

bool pin_is_slanted(const Segment& pin) {
    return std::abs(pin.xu - pin.xv) >= 2 && std::abs(pin.yu - pin.yv) >= 2;
}

bool end_on_pin(int x, int y, const Segment& pin) {
    if (pin_is_slanted(pin)) return false;
    return distance_to_box(x, y, box_of(pin)) <= TOUCH_TOL;
}

bool names_segment(int x, int y, const Segment& s) {
    return near_segment(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), s, TEXT_ALONG);
}

}  // namespace pavo::checks
