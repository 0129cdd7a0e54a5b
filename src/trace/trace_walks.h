// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry.h"
#include "state/page_index.h"

namespace pavo {

struct Run;

// Candidate gatherers of the follower's scans (see index/slot_walk.h).

// Texts and named elements near the line, instances with a pin at one of its
// ends, and instances not bound yet.
void collect_first_scan(Run& run, const Segment& line, SlotSet& out);
// A part bound or loaded by the last visit: the pins are read again.
bool first_scan_changed(Run& run, int last);
// Lines with an end near the line, and dots near it.
void collect_line_scan(Run& run, const Segment& line, SlotSet& out);
// Texts (and other points) near the line.
void collect_texts_near(Run& run, const Segment& line, SlotSet& out);
// Dots (and line ends) near the line.
void collect_dots_near(Run& run, const Segment& line, SlotSet& out);
// Instances with a pin near either point (given as the segment's ends),
// instances not bound yet, and lines near either point.
void collect_connector_sides(Run& run, const Segment& sides, SlotSet& out);
bool connector_sides_changed(Run& run, int last);
// Lines whose widened box holds the point (given as a segment of length 0).
void collect_lines_through(Run& run, const Segment& point, SlotSet& out);

}  // namespace pavo
