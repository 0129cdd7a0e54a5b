// SPDX-License-Identifier: MIT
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
    return rules::ends_within<rules::Exact>(ax, ay, bx, by, tol);
}

bool lines_touch(const Segment& k, const Segment& s) {
    return rules::lines_touch<rules::Exact>(k, s);
}

bool dot_in_reach(int px, int py, const Segment& s) {
    return rules::dot_in_reach<rules::Exact>(px, py, s);
}

bool dot_leads_to(int px, int py, const Segment& s, const Segment& k) {
    return rules::dot_leads_to<rules::Exact>(px, py, s, k);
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
