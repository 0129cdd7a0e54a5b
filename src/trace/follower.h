// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "model/geometry.h"

namespace pavo {

struct PageTable;
struct PageLookup;
struct Tracer;

// Follows the wiring from current_line to the net's name and the next pin.
void follow_net(Tracer& tracer);
// Looks at the part instance at scan_index for a pin touching current_line.
void find_terminal(Tracer& tracer);
// Does line element k touch the line s?
bool lines_touch(const PageTable& t, int k, const Segment& s);
// The first line perpendicular to s through the dot at (px, py), or 0.
int find_dot_line(const PageLookup& lookup, std::int16_t px, std::int16_t py, const Segment& s);
void follow_push(Tracer& tracer);
void follow_pop(Tracer& tracer);

}  // namespace pavo
