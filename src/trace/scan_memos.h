// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "index/page_index.h"
#include "model/geometry.h"
#include "trace/follow_state.h"

namespace pavo {

// Scans of the follower that only read the page, remembered per page slot so
// that the same scan met again on the same ground (see TraceGround) is
// replayed instead of walked. Only walks that use the page index take them;
// the plain scans walk every time.

// Is the trace counting terminals? Once a terminal has been found on an
// entered line, its item is fixed for the trace and is not the start pin, and
// a pin off the line has been noted: a visit of the first scan can then only
// count that terminal again, name the net (which ends the trace) or change
// the ground. Every push of the scan is at this depth.
bool counting_terminals(const PageLookup& lookup, const FollowState& f);
// Replays the first scan of the current (entered) line when one was
// remembered for it on this ground that holds in this state of the trace:
// the terminals it found are counted again.
bool replay_first_scan(const PageLookup& lookup, FollowState& f);
// Remembers the first scan of the current line just walked, which began on
// `before` and counted `repeats` terminals (`any_state`: it found no pin),
// unless it changed the ground.
void remember_first_scan(const PageLookup& lookup, const FollowState& f, const TraceGround& before,
                         bool any_state, std::int16_t repeats);

// The line the dot in slot `dot` leads to from segment s (find_dot_line),
// and whether that line touches s, remembered per dot for the last segment
// asked.
int dot_line_of(const PageLookup& lookup, int dot, const Segment& s, bool& touches);

}  // namespace pavo
