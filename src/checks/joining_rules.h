// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "checks/spatial_grid.h"
#include "model/geometry.h"
#include "model/joining_rules.h"

// The netlister's own joining rules, restated on page segments so that the
// checks judge a drawing exactly as the wire follower and the wire clean-up
// traced it. Every tolerance here is the one the tracer uses.
namespace pavo::checks {

// How far beyond the joining tolerance a free line end may be from a line or
// pin to count as a near miss rather than a dangling end.
constexpr int NEAR_MISS = 8;
// How far from a wire or pin a one-word text may stand to be taken for a
// label that was meant to name it.
constexpr int LABEL_REACH = 20;

Box box_of(const Segment& s);
bool is_vertical(const Segment& s);    // x extent below TOUCH_TOL
bool is_horizontal(const Segment& s);  // y extent below TOUCH_TOL
// Chebyshev distance of a point from a box (0 inside).
int distance_to_box(int x, int y, const Box& b);
// Are two points within `tol` of each other in x and in y?
bool within(int ax, int ay, int bx, int by, int tol);

// Does line k touch the line s, as the follower tests it from s: an end of k
// near an end of s, or (unless the two are perpendicular) an end of k inside
// s's box widened by 3.
bool lines_touch(const Segment& k, const Segment& s);
// Does a junction dot at (px, py) lead from line s onto the perpendicular
// line k (the follower's dot test, for one candidate k)?
bool dot_in_reach(int px, int py, const Segment& s);
bool dot_leads_to(int px, int py, const Segment& s, const Segment& k);
// Does the line end (x, y) lie on the placed pin (its box widened by 3)?
// A slanted pin reaches nothing.
bool end_on_pin(int x, int y, const Segment& pin);
bool pin_is_slanted(const Segment& pin);
// Does a text point name the segment (within 5 across, 1 along)?
bool names_segment(int x, int y, const Segment& s);

}  // namespace pavo::checks
