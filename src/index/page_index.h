// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "index/pin_layer.h"
#include "index/slot_grid.h"
#include "index/slot_set.h"
#include "library/library_state.h"
#include "library/library_tables.h"
#include "model/geometry.h"
#include "model/tables.h"

namespace pavo {

// How far a line's box reaches beyond the line: the widest joining
// tolerance any lookup applies to a line.
constexpr int LINE_BOX_MARGIN = 5;
// Queries this close to the edge of 16-bit coordinates use the plain scan,
// where the tests' arithmetic wraps.
constexpr int EDGE_MARGIN = 64;

// Where the page and the library stand, as far as a trace can tell: loading
// a part, binding an instance and appending an element each change it.
struct TraceGround {
    LibrarySignature library;
    unsigned bindings = 0;
    int pic_last = 0;
    int pic_count = 0;
    bool operator==(const TraceGround&) const = default;
};

// What a scan of the follower found from one page slot, on the ground it
// was taken on (see trace/scan_memos.h).
struct ScanMemo {
    bool valid = false;
    Segment line;
    TraceGround ground;
    // A first scan: the terminals it found again. A dot's look-up: the line
    // it leads to.
    std::int16_t found = 0;
    // A first scan that found no pin: it is the same in every state of a
    // trace. A dot's look-up: the line found touches the segment.
    bool any_state = false;
};

// The spatial index of the page, built after the page is loaded. Queries
// return candidate slots in ascending order; slots appended after the build
// are visited one by one after them.
struct PageIndex {
    // Off: every lookup is the plain scan of the table.
    bool enabled = true;
    // Slots visited, cell runs and pins read, entries filed: the work of the
    // lookups, which the fuzz target compares between the index and the
    // plain scans (counted both ways).
    mutable std::uint64_t work = 0;
    bool built = false;
    int built_count = 0;
    SlotGrid named_points;  // texts (and an added label's second point), named elements
    SlotGrid line_ends;     // line end points and dots
    SlotGrid dots;          // dots alone (no element becomes one after the build)
    SlotGrid line_boxes;    // line boxes widened by the joining tolerance
    PinLayer trace_pins;
    PinLayer load_pins;
    PinLayer connect_pins;
    // Where each run of stacked identical elements ends (0: not known yet),
    // for part instances and for dots; see trace/stacked_runs.h.
    std::vector<std::int16_t> instance_run_end;
    std::vector<std::int16_t> dot_run_end;
    // Scans remembered per line (first scans) and per dot (the line a dot
    // leads to); forgotten when the index is built.
    std::vector<ScanMemo> line_scans;
    std::vector<ScanMemo> dot_lines;
    // Candidate lists of the walks in progress (walks nest; each list stays
    // where it is while deeper ones are added).
    std::vector<std::unique_ptr<SlotSet>> buffers;
    std::size_t depth = 0;
};

// What the page's lookups work with: the index, the page it indexes, the
// library tables (for the pins of instances) and the library's count of bindings (which tells when
// a pin layer may be stale).
struct PageLookup {
    PageIndex& index;
    const PageTable& page;
    const LibraryTables& tables;
    const LibraryState& library;
};

// The ground the page and the library stand on now.
inline TraceGround trace_ground(const PageLookup& lookup) {
    return {library_signature(lookup.tables), lookup.library.bindings, lookup.page.pic_last,
            lookup.page.pic_count};
}
// Is the index there to be asked?
inline bool page_index_ready(const PageIndex& index) {
    return index.enabled && index.built;
}

// Indexes the page as it stands (slots 1..pic_count). Does nothing when the
// index is switched off.
void build_page_index(PageIndex& index, const PageTable& t);
// Builds the index unless it already holds every slot of the page (the one
// made while the page loaded, with what was appended since).
void complete_page_index(PageIndex& index, const PageTable& t);
// The work of the page's lookups so far (see PageIndex::work).
std::uint64_t lookup_work(const PageIndex& index);
// Line `slot` was appended to the page: later queries find it (as they
// would the slots appended after the build, but without visiting it always).
void index_line_appended(PageIndex& index, const PageTable& t, int slot);
// Line `slot` has grown: later queries must find it along its new length.
void index_line_grew(PageIndex& index, const PageTable& t, int slot);
// May a query of the segment (widened by a few units) use the index?
inline bool query_safe(const Segment& s) {
    auto ok = [](std::int16_t v) { return v > -32768 + EDGE_MARGIN && v < 32767 - EDGE_MARGIN; };
    return ok(s.xu) && ok(s.yu) && ok(s.xv) && ok(s.yv);
}

// Candidates of the page's layers reaching into the segment's box widened by
// `margin`.
void collect_named_points(const PageIndex& index, const Segment& s, int margin, SlotSet& out);
void collect_line_ends(const PageIndex& index, const Segment& s, int margin, SlotSet& out);
void collect_dots(const PageIndex& index, const Segment& s, int margin, SlotSet& out);
void collect_line_boxes(const PageIndex& index, const Segment& s, SlotSet& out);

}  // namespace pavo
