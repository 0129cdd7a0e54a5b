// SPDX-License-Identifier: MIT
#pragma once

// The drawing's joining tolerances, in drawing units. The tracer, the wire
// clean-up, the checks and every output that draws or converts a page use
// these names; none of them keeps a number of its own.
namespace pavo {

// Line ends within this distance (in x and in y) of each other join; a line
// end inside another line's box widened by it touches that line; a segment
// whose x (or y) extent is below it is vertical (or horizontal).
constexpr int TOUCH_TOL = 3;
// A junction dot within this (in x and in y) of a pin line's end is on the pin.
constexpr int PIN_DOT_TOL = 3;
// A text names a line when its point is within this across the line ...
constexpr int ACROSS_TOL = 5;
// ... and within this along it, beyond its ends.
constexpr int TEXT_ALONG = 1;

// Where an off-page connector looks for its wire: this far to the left of the
// connector's point, or this far to the right of it.
constexpr int CONNECTOR_LEFT_PROBE = -2;
constexpr int CONNECTOR_RIGHT_PROBE = 20;
// An off-page connector's one pin reaches this far either side of its point.
constexpr int CONNECTOR_PIN_REACH = 30;
// An off-page connector's text lies on the span this far either side of its
// point; wired from the left, the text stands beyond this gap to its right.
constexpr int CONNECTOR_TEXT_SPAN = 30;
constexpr int CONNECTOR_TEXT_GAP = 12;

}  // namespace pavo
