// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "model/element.h"
#include "model/geometry.h"

// Where a part drawing's body is, and so which end of a pin is its outer end
// (where wires meet it): one rule for the checks, the pictures and every
// conversion.
namespace pavo {

// The middle of a drawing's body, doubled so that it stays whole: the middle
// of the box around its lines, boxes and arcs (both points) and its ellipses'
// centres; around its pins where it has none of those.
struct BodyMiddle {
    long x2 = 0, y2 = 0;
    bool any = false;
};

// `at(x, y)` gives a drawing point where it is wanted (library coordinates
// as they are, or placed on the page), as an object with members x and y.
template <class At>
BodyMiddle body_middle(const std::vector<Element>& drawing, At at) {
    long x_lo = 0, y_lo = 0, x_hi = 0, y_hi = 0;
    bool any = false;
    auto take = [&](auto p) {
        const long x = p.x, y = p.y;
        if (!any || x < x_lo) x_lo = x;
        if (!any || x > x_hi) x_hi = x;
        if (!any || y < y_lo) y_lo = y;
        if (!any || y > y_hi) y_hi = y;
        any = true;
    };
    for (const Element& e : drawing) {
        if (e.kind == KIND_LINE || e.kind == KIND_BOX || e.kind == KIND_FILLED_BOX ||
            e.kind == KIND_ARC) {
            take(at(e.xu, e.yu));
            take(at(e.xv, e.yv));
        } else if (e.kind == KIND_ELLIPSE) {
            take(at(e.xu, e.yu));
        }
    }
    if (!any)
        for (const Element& e : drawing)
            if (e.kind == KIND_PIN) {
                take(at(e.xu, e.yu));
                take(at(e.xv, e.yv));
            }
    return {x_lo + x_hi, y_lo + y_hi, any};
}

// Is the pin's second point (xv, yv) its outer end, the one farther from the
// body's middle? On a tie the first point is.
inline bool outer_is_second(long xu, long yu, long xv, long yv, const BodyMiddle& m) {
    auto dist = [&](long x, long y) {
        const long dx = 2 * x - m.x2, dy = 2 * y - m.y2;
        return dx * dx + dy * dy;
    };
    return dist(xv, yv) > dist(xu, yu);
}

// The middle of a drawing in its own (library) coordinates.
inline BodyMiddle drawing_middle(const std::vector<Element>& drawing) {
    return body_middle(drawing, [](std::int16_t x, std::int16_t y) { return Point{x, y}; });
}
// The middle of a part's drawing placed on the page, as place_point places.
inline BodyMiddle placed_body_middle(const std::vector<Element>& drawing, const Placement& place,
                                     int orientation) {
    return body_middle(drawing, [&](std::int16_t x, std::int16_t y) {
        return place_point(place, x, y, orientation);
    });
}

}  // namespace pavo
