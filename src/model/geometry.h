// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "model/element.h"
#include "model/joining.h"

namespace pavo {

constexpr int LIB_ORIGIN_X = 246;
constexpr int LIB_ORIGIN_Y = 111;

struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const Point&) const = default;
};

struct Segment {
    std::int16_t xu = 0;
    std::int16_t yu = 0;
    std::int16_t xv = 0;
    std::int16_t yv = 0;
    bool operator==(const Segment&) const = default;
};

// Placement position of the part instance being worked on.
struct Placement {
    std::int16_t place_x = 0;
    std::int16_t place_y = 0;
};

// A line element (attr 0, other words 0, no name) along the segment.
Element line_element(const Segment& s);
// Page position of library point (x, y) for the placement and orientation.
Point place_point(const Placement& place, std::int16_t x, std::int16_t y, int orientation);
// Both end points of a library element placed on the page.
Segment place_segment(const Placement& place, const Element& e, int orientation);
// Is (px, py) within 5 across and `along` beyond the ends of the orthogonal segment?
bool near_segment(std::int16_t px, std::int16_t py, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2, int along);
inline bool near_segment(std::int16_t px, std::int16_t py, const Segment& s, int along) {
    return near_segment(px, py, s.xu, s.yu, s.xv, s.yv, along);
}
// Does the line (x1,y1)-(x2,y2) end on the placed library pin?
bool pin_touches_line(const Placement& place, const Element& pin, std::int16_t x1, std::int16_t y1,
                      std::int16_t x2, std::int16_t y2, int orientation);
// Absolute value in 16-bit arithmetic (-32768 stays -32768).
inline std::int16_t abs16(std::int16_t v) {
    return v < 0 ? w16(-v) : v;
}

}  // namespace pavo
