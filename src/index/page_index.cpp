// SPDX-License-Identifier: MIT
#include "index/page_index.h"

#include <algorithm>
#include <climits>

#include "index/slot_grid.h"

namespace pavo {

namespace {

struct Box {
    int x_lo = INT_MAX;
    int y_lo = INT_MAX;
    int x_hi = INT_MIN;
    int y_hi = INT_MIN;
    void add(int x, int y) {
        x_lo = std::min(x_lo, x);
        y_lo = std::min(y_lo, y);
        x_hi = std::max(x_hi, x);
        y_hi = std::max(y_hi, y);
    }
};

bool has_name_point(const Element& e) {
    return e.kind != KIND_TEXT && (e.is_part() || !e.name.empty());
}

void insert_line_box(SlotGrid& grid, const Element& line, int slot) {
    grid_insert_box(grid, std::min<int>(line.xu, line.xv) - LINE_BOX_MARGIN,
                    std::min<int>(line.yu, line.yv) - LINE_BOX_MARGIN,
                    std::max<int>(line.xu, line.xv) + LINE_BOX_MARGIN,
                    std::max<int>(line.yu, line.yv) + LINE_BOX_MARGIN, w16(slot));
}

void collect_box(const PageIndex& index, const SlotGrid& grid, const Segment& s, int margin,
                 SlotSet& out) {
    index.work +=
        grid_collect(grid, std::min<int>(s.xu, s.xv) - margin, std::min<int>(s.yu, s.yv) - margin,
                     std::max<int>(s.xu, s.xv) + margin, std::max<int>(s.yu, s.yv) + margin, out);
}

}  // namespace

void build_page_index(PageIndex& index, const PageTable& t) {
    index.built = false;
    if (!index.enabled) return;
    const int n = std::min<int>(t.pic_count, PIC_SLOTS - 1);
    Box box;
    for (int i = 1; i <= n; ++i) {
        const Element& e = t.pic[i];
        if (e.kind == KIND_DELETED && e.name.empty()) continue;
        box.add(e.xu, e.yu);
        if (e.kind == KIND_LINE || (e.kind == KIND_TEXT && e.ref == DEF_NET_MARK))
            box.add(e.xv, e.yv);
    }
    if (box.x_lo > box.x_hi) box = Box{0, 0, 0, 0};
    grid_reset(index.named_points, box.x_lo, box.y_lo, box.x_hi, box.y_hi);
    // Filing a box in more cells than the page has slots costs more than a
    // plain scan of the page: such boxes go into the oversize lists (in
    // every grid made like this one, the pin layers' too).
    index.named_points.oversize_cells =
        std::min(index.named_points.oversize_cells,
                 std::max(GRID_OVERSIZE_MIN_CELLS, static_cast<std::size_t>(std::max(n, 0))));
    grid_reset_like(index.line_ends, index.named_points);
    grid_reset_like(index.line_boxes, index.named_points);
    grid_reset_like(index.dots, index.named_points);
    for (int i = 1; i <= n; ++i) {
        const Element& e = t.pic[i];
        const std::int16_t slot = w16(i);
        if (e.kind == KIND_TEXT) {
            grid_insert_point(index.named_points, e.xu, e.yu, slot);
            if (e.ref == DEF_NET_MARK) grid_insert_point(index.named_points, e.xv, e.yv, slot);
        } else if (has_name_point(e)) {
            grid_insert_point(index.named_points, e.xu, e.yu, slot);
        }
        if (e.kind == KIND_LINE) {
            grid_insert_point(index.line_ends, e.xu, e.yu, slot);
            grid_insert_point(index.line_ends, e.xv, e.yv, slot);
            insert_line_box(index.line_boxes, e, i);
        } else if (e.kind == KIND_DOT) {
            grid_insert_point(index.line_ends, e.xu, e.yu, slot);
            grid_insert_point(index.dots, e.xu, e.yu, slot);
        }
    }
    // Pin layers are made on first use, from the library as it is then.
    index.trace_pins.use = PinUse::TRACE;
    index.trace_pins.signature = LibrarySignature{};
    index.load_pins.use = PinUse::LOAD;
    index.load_pins.signature = LibrarySignature{};
    index.connect_pins.use = PinUse::CONNECT;
    index.connect_pins.signature = LibrarySignature{};
    for (const SlotGrid* g :
         {&index.named_points, &index.line_ends, &index.line_boxes, &index.dots})
        index.work += g->entries.size() + static_cast<std::size_t>(g->oversize_count);
    index.instance_run_end.clear();
    index.dot_run_end.clear();
    index.line_scans.clear();
    index.dot_lines.clear();
    index.built_count = n;
    index.built = true;
}

void complete_page_index(PageIndex& index, const PageTable& t) {
    if (index.enabled && index.built && index.built_count == t.pic_count) {
        // What the load inserted late is packed with the rest for the trace.
        grid_pack(index.named_points);
        grid_pack(index.line_ends);
        grid_pack(index.line_boxes);
        grid_pack(index.dots);
        return;
    }
    build_page_index(index, t);
}

std::uint64_t lookup_work(const PageIndex& index) {
    return index.work + index.trace_pins.work + index.load_pins.work + index.connect_pins.work;
}

void index_line_appended(PageIndex& index, const PageTable& t, int slot) {
    if (!index.built || slot != index.built_count + 1) return;
    const Element& line = t.pic[slot];
    grid_insert_point(index.line_ends, line.xu, line.yu, w16(slot));
    grid_insert_point(index.line_ends, line.xv, line.yv, w16(slot));
    insert_line_box(index.line_boxes, line, slot);
    index.built_count = slot;
}

void index_line_grew(PageIndex& index, const PageTable& t, int slot) {
    if (!index.built || slot < 1 || slot > index.built_count) return;
    const Element& line = t.pic[slot];
    insert_line_box(index.line_boxes, line, slot);
    grid_insert_point(index.line_ends, line.xu, line.yu, w16(slot));
    grid_insert_point(index.line_ends, line.xv, line.yv, w16(slot));
}

void collect_named_points(const PageIndex& index, const Segment& s, int margin, SlotSet& out) {
    collect_box(index, index.named_points, s, margin, out);
}

void collect_line_ends(const PageIndex& index, const Segment& s, int margin, SlotSet& out) {
    collect_box(index, index.line_ends, s, margin, out);
}

void collect_dots(const PageIndex& index, const Segment& s, int margin, SlotSet& out) {
    collect_box(index, index.dots, s, margin, out);
}

void collect_line_boxes(const PageIndex& index, const Segment& s, SlotSet& out) {
    collect_box(index, index.line_boxes, s, 0, out);
}

}  // namespace pavo
