// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "model/geometry.h"

namespace pavo {

struct Run;

// Follows the wiring from current_line to the net's name and the next pin.
void follow_net(Run& run);
// Looks at the part instance at scan_index for a pin touching current_line.
void find_terminal(Run& run);
// Does line element k touch the line s?
bool lines_touch(const Run& run, int k, const Segment& s);
// The first line perpendicular to s through the dot at (px, py), or 0.
int find_dot_line(Run& run, std::int16_t px, std::int16_t py, const Segment& s);
void follow_push(Run& run);
void follow_pop(Run& run);

}  // namespace pavo
