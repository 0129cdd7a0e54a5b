// SPDX-License-Identifier: MIT
#include "index/slot_grid.h"

#include <algorithm>
#include <bit>

namespace pavo {

namespace {

// Files page slots under the cells their boxes reach and answers box queries with a set of
// candidate slots. A grid must be sized by grid_reset or grid_reset_like before inserting, since
// with the default limit of 0 cells each box would count as oversize. Inserts append to `entries`;
// grid_collect reads the packed part through `start` and the rest one by one, and packs again when
// that pays. Queries take a const grid but still write its mutable fields, so two threads must not
// query one grid at once without a lock.
int cell_x(const SlotGrid& grid, int x) {
    return std::clamp((x - grid.x0) >> grid.shift, 0, grid.nx - 1);
}
// Inserts and queries clamp alike, so they still meet in the edge row. With y0 0, shift 5 and 4
// rows, y = 200 falls in row 6 and is taken to row 3.
int cell_y(const SlotGrid& grid, int y) {
    return std::clamp((y - grid.y0) >> grid.shift, 0, grid.ny - 1);
}

// Does the box leave the grid's area?
bool outside(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    // The high sides are compared by cell, so the unused remainder of the last cell still counts
    // as inside: 4 cells of 32 from 0 reach up to 127.
    return x_lo < grid.x0 || y_lo < grid.y0 || ((x_hi - grid.x0) >> grid.shift) >= grid.nx ||
           ((y_hi - grid.y0) >> grid.shift) >= grid.ny;
}

void empty_cells(SlotGrid& grid) {
    grid.entries.clear();
    grid.packed.clear();
    // -1 differs even from an entry count of 0, so the first query packs and sizes `start` for the
    // new grid; `start` itself is not cleared here.
    grid.packed_count = -1;
    grid.late_reads = 0;
    grid.spilled = false;
    grid.members.clear();
    grid.member_count = 0;
    grid.oversize.clear();
    grid.oversize_count = 0;
}

std::size_t cell_count(const SlotGrid& grid) {
    return static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
}

std::size_t cell_of(const SlotGrid& grid, const CellEntry& e) {
    return static_cast<std::size_t>(e.cy) * static_cast<std::size_t>(grid.nx) +
           static_cast<std::size_t>(e.cx);
}

// Packs every entry cell by cell, each cell's in the order they came, a run
// of consecutive slots (or slots again) as one pair.
void pack(const SlotGrid& grid) {
    const std::size_t count = cell_count(grid);
    // The entries sorted by cell, in their order within each cell.
    std::vector<std::uint32_t> at(count + 1, 0);
    // Counts go one place up, so that after summing at[c] is where cell c begins: counts of 2, 0
    // and 3 become 0, 2, 2, 5.
    for (const CellEntry& e : grid.entries) ++at[cell_of(grid, e) + 1];
    for (std::size_t c = 0; c < count; ++c) at[c + 1] += at[c];
    std::vector<std::int16_t> sorted(2 * grid.entries.size());
    for (const CellEntry& e : grid.entries) {
        const std::uint32_t i = at[cell_of(grid, e)]++;
        sorted[2 * static_cast<std::size_t>(i)] = e.slot;
        sorted[2 * static_cast<std::size_t>(i) + 1] = e.last;
    }
    // at[c] is now the end of cell c's entries.
    grid.start.assign(count + 1, 0);
    grid.packed.clear();
    std::uint32_t from = 0;
    for (std::size_t c = 0; c < count; ++c) {
        grid.start[c] = static_cast<std::uint32_t>(grid.packed.size() / 2);
        for (std::uint32_t i = from; i < at[c]; ++i) {
            const std::int16_t first = sorted[2 * static_cast<std::size_t>(i)];
            const std::int16_t last = sorted[2 * static_cast<std::size_t>(i) + 1];
            // An entry joins the last run when it begins inside it or right after it: 4..4, 5..5
            // and 5..7 become 4..7, while 9 opens a new pair. The test on `from` keeps a run from
            // reaching back into the previous cell.
            if (i > from && first >= grid.packed[grid.packed.size() - 2] &&
                first <= grid.packed.back() + 1) {
                grid.packed.back() = std::max(grid.packed.back(), last);
                continue;
            }
            grid.packed.push_back(first);
            grid.packed.push_back(last);
        }
        from = at[c];
    }
    // The extra last element lets the final cell's end be read as start[c + 1], like that of the
    // others.
    grid.start[count] = static_cast<std::uint32_t>(grid.packed.size() / 2);
    grid.packed_count = static_cast<std::ptrdiff_t>(grid.entries.size());
    grid.late_reads = 0;
}

// Adds the slots first..last.
void add_slots(int first, int last, SlotSet& out) {
    if (first == last) {
        out.add(first);
    } else if (first >= 0 && first <= last && last < PIC_SLOTS) {
        out.add_range(first, last);
    } else {
        for (int s = first; s <= last; ++s) out.add(s);
    }
}

// Adds the runs first..last (indexes of pairs).
void add_runs(const SlotGrid& grid, std::uint32_t first, std::uint32_t last, SlotSet& out) {
    const std::int16_t* p = grid.packed.data() + 2 * static_cast<std::size_t>(first);
    for (std::uint32_t i = first; i < last; ++i, p += 2) add_slots(p[0], p[1], out);
}

}  // namespace

void grid_reset(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    // A box given in reverse is treated as one position on that axis, which keeps at least one
    // cell.
    if (x_hi < x_lo) x_hi = x_lo;
    if (y_hi < y_lo) y_hi = y_lo;
    int shift = GRID_SHIFT;
    // A width of 10000 needs 313 cells of 32 units, over the limit of 256, so the cells become 64
    // units and 157 of them suffice. Both axes share one shift.
    while (((x_hi - x_lo) >> shift) + 1 > GRID_MAX_CELLS_PER_AXIS ||
           ((y_hi - y_lo) >> shift) + 1 > GRID_MAX_CELLS_PER_AXIS)
        ++shift;
    grid.x0 = x_lo;
    grid.y0 = y_lo;
    grid.shift = shift;
    grid.nx = ((x_hi - x_lo) >> shift) + 1;
    grid.ny = ((y_hi - y_lo) >> shift) + 1;
    // A full grid of 256 x 256 cells allows 1024 cells per box; one of 20 x 20 would allow 6, so
    // the minimum of 16 applies.
    grid.oversize_cells = std::max(GRID_OVERSIZE_MIN_CELLS, cell_count(grid) / GRID_OVERSIZE_SHARE);
    empty_cells(grid);
}

void grid_reset_like(SlotGrid& grid, const SlotGrid& like) {
    grid.x0 = like.x0;
    grid.y0 = like.y0;
    grid.shift = like.shift;
    grid.nx = like.nx;
    grid.ny = like.ny;
    grid.oversize_cells = like.oversize_cells;
    empty_cells(grid);
}

void grid_insert_box(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, std::int16_t slot) {
    // Once set, grid_reaches no longer turns away queries beyond the area, which could otherwise
    // miss what was clamped into the edge cells.
    if (outside(grid, x_lo, y_lo, x_hi, y_hi)) grid.spilled = true;
    if (!grid.members.contains(slot)) {
        grid.members.add(slot);
        grid.member_count += 1;
    }
    const int cx_lo = cell_x(grid, x_lo), cx_hi = cell_x(grid, x_hi);
    const int cy_lo = cell_y(grid, y_lo), cy_hi = cell_y(grid, y_hi);
    const auto cells =
        static_cast<std::size_t>(cx_hi - cx_lo + 1) * static_cast<std::size_t>(cy_hi - cy_lo + 1);
    if (cells > grid.oversize_cells) {
        // The count must rise once per distinct slot, though a slot may bring several large boxes.
        if (!grid.oversize.contains(slot)) {
            grid.oversize.add(slot);
            grid.oversize_count += 1;
        }
        return;
    }
    for (int cy = cy_lo; cy <= cy_hi; ++cy)
        for (int cx = cx_lo; cx <= cx_hi; ++cx)
            grid.entries.push_back(CellEntry{static_cast<std::int16_t>(cx),
                                             static_cast<std::int16_t>(cy), slot, slot});
}

bool grid_repeat_slot(SlotGrid& grid, std::size_t from, int slot) {
    // Entries already packed can't be stretched, because the packed array would keep the old last
    // slot.
    if (slot < 1 || slot >= PIC_SLOTS || from > grid.entries.size() ||
        grid.packed_count > static_cast<std::ptrdiff_t>(from))
        return false;
    const int before = slot - 1;
    // Checks them all before changing one, so that a refusal leaves the grid as it was.
    for (std::size_t i = from; i < grid.entries.size(); ++i)
        if (grid.entries[i].last != before) return false;
    for (std::size_t i = from; i < grid.entries.size(); ++i)
        grid.entries[i].last = static_cast<std::int16_t>(slot);
    // Oversize boxes leave no entries, so the new slot has to be copied into that set separately.
    if (grid.oversize.contains(before) && !grid.oversize.contains(slot)) {
        grid.oversize.add(slot);
        grid.oversize_count += 1;
    }
    if (grid.members.contains(before) && !grid.members.contains(slot)) {
        grid.members.add(slot);
        grid.member_count += 1;
    }
    return true;
}

void grid_pack(const SlotGrid& grid) {
    if (grid.packed_count != static_cast<std::ptrdiff_t>(grid.entries.size())) pack(grid);
}

std::size_t grid_collect(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi,
                         SlotSet& out) {
    if (!grid_reaches(grid, x_lo, y_lo, x_hi, y_hi)) return 1;
    std::size_t oversize_words = 0;
    if (grid.oversize_count > 0) {
        out.add_set(grid.oversize);
        oversize_words = static_cast<std::size_t>(std::popcount(grid.oversize.used));
    }
    const std::size_t size = grid.entries.size();
    // With 1000 entries, 400 cells and 50 late entries, each query adds 50 to late_reads; the 30th
    // finds 1450, above 1400, and packs.
    if (grid.packed_count != static_cast<std::ptrdiff_t>(size) &&
        (grid.packed_count < 0 || grid.late_reads > size + cell_count(grid)))
        pack(grid);
    // Taken only after the possible packing, which can move `start` and changes packed_count,
    // where the late entries begin.
    const std::uint32_t* start = grid.start.data();
    const auto first = grid.entries.begin() + grid.packed_count;
    const auto late = static_cast<std::size_t>(grid.entries.end() - first);
    const int cx_lo = cell_x(grid, x_lo), cx_hi = cell_x(grid, x_hi);
    const int cy_lo = cell_y(grid, y_lo), cy_hi = cell_y(grid, y_hi);
    const auto nx = static_cast<std::size_t>(grid.nx);
    // A query that would read more than the grid holds takes every slot.
    std::size_t runs = 0;
    for (int cy = cy_lo; cy <= cy_hi && runs <= static_cast<std::size_t>(grid.member_count); ++cy) {
        const std::size_t row = static_cast<std::size_t>(cy) * nx;
        // Adds the runs of the row's cells plus one for the row itself. The loop stops once the
        // sum passes the member count, as the choice below is then settled.
        runs += start[row + cx_hi + 1] - start[row + cx_lo] + 1;
    }
    // (The late entries count as read either way, so that they are packed in
    // once queries have paid for it.)
    grid.late_reads += late;
    if (runs + late > static_cast<std::size_t>(grid.member_count)) {
        out.add_set(grid.members);
        return 1 + oversize_words + static_cast<std::size_t>(std::popcount(grid.members.used));
    }
    for (int cy = cy_lo; cy <= cy_hi; ++cy) {
        const std::size_t row = static_cast<std::size_t>(cy) * nx;
        // The cells of a row lie side by side in the packed array.
        add_runs(grid, start[row + cx_lo], start[row + cx_hi + 1], out);
    }
    // Late entries are not sorted by cell, so each is compared with the query's cell range.
    for (auto e = first; e != grid.entries.end(); ++e) {
        if (e->cx < cx_lo || e->cx > cx_hi || e->cy < cy_lo || e->cy > cy_hi) continue;
        add_slots(e->slot, e->last, out);
    }
    return 1 + oversize_words + runs + late;
}

}  // namespace pavo
