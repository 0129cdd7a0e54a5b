// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry.h"

namespace pavo {

struct Run;
struct SlotSet;

// How far a line's box reaches beyond the line: the widest joining
// tolerance any lookup applies to a line.
constexpr int LINE_BOX_MARGIN = 5;
// Queries this close to the edge of 16-bit coordinates use the plain scan,
// where the tests' arithmetic wraps.
constexpr int EDGE_MARGIN = 64;

// Indexes the page as it stands (slots 1..pic_count). Does nothing when the
// index is switched off.
void build_page_index(Run& run);
// Builds the index unless it already holds every slot of the page (the one
// made while the page loaded, with what was appended since).
void complete_page_index(Run& run);
// Is the index there to be asked?
bool page_index_ready(const Run& run);
// Line `slot` was appended to the page: later queries find it (as they
// would the slots appended after the build, but without visiting it always).
void index_line_appended(Run& run, int slot);
// Line `slot` has grown: later queries must find it along its new length.
void index_line_grew(Run& run, int slot);
// May a query of the segment (widened by a few units) use the index?
inline bool query_safe(const Segment& s) {
    auto ok = [](std::int16_t v) { return v > -32768 + EDGE_MARGIN && v < 32767 - EDGE_MARGIN; };
    return ok(s.xu) && ok(s.yu) && ok(s.xv) && ok(s.yv);
}

// Candidates of the page's layers reaching into the segment's box widened by
// `margin`.
void collect_named_points(const Run& run, const Segment& s, int margin, SlotSet& out);
void collect_line_ends(const Run& run, const Segment& s, int margin, SlotSet& out);
void collect_dots(const Run& run, const Segment& s, int margin, SlotSet& out);
void collect_line_boxes(const Run& run, const Segment& s, SlotSet& out);

}  // namespace pavo
