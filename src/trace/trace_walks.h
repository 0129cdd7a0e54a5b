// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "index/page_index.h"
#include "index/slot_set.h"
#include "model/geometry.h"

namespace pavo {

// Candidate gatherers of the follower's scans (see index/slot_walk.h).

// Texts and named elements near the line, instances with a pin at one of its
// ends, and instances not bound yet.
void collect_first_scan(const PageLookup& lookup, const Segment& line, SlotSet& out);
// A part bound or loaded by the last visit: the pins are read again.
bool first_scan_changed(const PageLookup& lookup, int last);
// The points half the coordinate range away from an end of the line (in x,
// in y or in both) whose line ends the scan of the line must look up too,
// into `probes`; returns how many there are (almost always none).
using FarProbes = std::array<Point, 6>;
int far_line_ends(const PageLookup& lookup, const Segment& line, FarProbes& probes);
// Lines with an end near the line, and dots near it.
void collect_line_scan(const PageLookup& lookup, const Segment& line, SlotSet& out);
// Texts (and other points) near the line.
void collect_texts_near(const PageLookup& lookup, const Segment& line, SlotSet& out);
// Dots (and line ends) near the line.
void collect_dots_near(const PageLookup& lookup, const Segment& line, SlotSet& out);
// Instances with a pin near either point (given as the segment's ends),
// instances not bound yet, and lines near either point.
void collect_connector_sides(const PageLookup& lookup, const Segment& sides, SlotSet& out);
bool connector_sides_changed(const PageLookup& lookup, int last);
// Lines whose widened box holds the point (given as a segment of length 0).
void collect_lines_through(const PageLookup& lookup, const Segment& point, SlotSet& out);

}  // namespace pavo
