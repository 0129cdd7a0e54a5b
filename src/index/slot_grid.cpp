// SPDX-License-Identifier: MIT
#include "index/slot_grid.h"

#include <algorithm>

namespace pavo {

namespace {

int cell_x(const SlotGrid& grid, int x) {
    return std::clamp((x - grid.x0) >> grid.shift, 0, grid.nx - 1);
}
int cell_y(const SlotGrid& grid, int y) {
    return std::clamp((y - grid.y0) >> grid.shift, 0, grid.ny - 1);
}

// Does the box leave the grid's area?
bool outside(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    return x_lo < grid.x0 || y_lo < grid.y0 || ((x_hi - grid.x0) >> grid.shift) >= grid.nx ||
           ((y_hi - grid.y0) >> grid.shift) >= grid.ny;
}

void empty_cells(SlotGrid& grid) {
    grid.entries.clear();
    grid.packed.clear();
    grid.packed_count = -1;
    grid.late_reads = 0;
    grid.spilled = false;
}

std::size_t cell_count(const SlotGrid& grid) {
    return static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
}

std::size_t cell_of(const SlotGrid& grid, const CellEntry& e) {
    return static_cast<std::size_t>(e.cy) * static_cast<std::size_t>(grid.nx) +
           static_cast<std::size_t>(e.cx);
}

// Packs every entry cell by cell, each cell's in the order they came.
void pack(const SlotGrid& grid) {
    const std::size_t count = cell_count(grid);
    grid.start.assign(count + 1, 0);
    std::uint32_t* start = grid.start.data();
    for (const CellEntry& e : grid.entries) ++start[cell_of(grid, e)];
    // start[c] becomes the end of cell c's entries ...
    std::uint32_t total = 0;
    for (std::size_t c = 0; c < count; ++c) {
        total += start[c];
        start[c] = total;
    }
    start[count] = total;
    // ... and filling each cell from its end, last entry first, leaves it at
    // the cell's first entry.
    grid.packed.resize(grid.entries.size());
    for (auto e = grid.entries.rbegin(); e != grid.entries.rend(); ++e)
        grid.packed[--start[cell_of(grid, *e)]] = e->slot;
    grid.packed_count = static_cast<std::ptrdiff_t>(grid.entries.size());
    grid.late_reads = 0;
}

}  // namespace

void grid_reset(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    if (x_hi < x_lo) x_hi = x_lo;
    if (y_hi < y_lo) y_hi = y_lo;
    int shift = GRID_SHIFT;
    while (((x_hi - x_lo) >> shift) + 1 > GRID_MAX_CELLS_PER_AXIS ||
           ((y_hi - y_lo) >> shift) + 1 > GRID_MAX_CELLS_PER_AXIS)
        ++shift;
    grid.x0 = x_lo;
    grid.y0 = y_lo;
    grid.shift = shift;
    grid.nx = ((x_hi - x_lo) >> shift) + 1;
    grid.ny = ((y_hi - y_lo) >> shift) + 1;
    empty_cells(grid);
}

void grid_reset_like(SlotGrid& grid, const SlotGrid& like) {
    grid.x0 = like.x0;
    grid.y0 = like.y0;
    grid.shift = like.shift;
    grid.nx = like.nx;
    grid.ny = like.ny;
    empty_cells(grid);
}

void grid_insert_box(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, std::int16_t slot) {
    if (outside(grid, x_lo, y_lo, x_hi, y_hi)) grid.spilled = true;
    const int cx_lo = cell_x(grid, x_lo), cx_hi = cell_x(grid, x_hi);
    const int cy_lo = cell_y(grid, y_lo), cy_hi = cell_y(grid, y_hi);
    for (int cy = cy_lo; cy <= cy_hi; ++cy)
        for (int cx = cx_lo; cx <= cx_hi; ++cx)
            grid.entries.push_back(
                CellEntry{static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy), slot});
}

void grid_pack(const SlotGrid& grid) {
    if (grid.packed_count != static_cast<std::ptrdiff_t>(grid.entries.size())) pack(grid);
}

void grid_collect(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, SlotSet& out) {
    if (!grid_reaches(grid, x_lo, y_lo, x_hi, y_hi)) return;
    const std::size_t size = grid.entries.size();
    if (grid.packed_count != static_cast<std::ptrdiff_t>(size) &&
        (grid.packed_count < 0 || grid.late_reads > size + cell_count(grid)))
        pack(grid);
    const std::int16_t* slots = grid.packed.data();
    const std::uint32_t* start = grid.start.data();
    const auto first = grid.entries.begin() + grid.packed_count;
    grid.late_reads += static_cast<std::size_t>(grid.entries.end() - first);
    if (x_lo == x_hi && y_lo == y_hi) {
        // A point (most queries): one cell.
        const int cx = cell_x(grid, x_lo), cy = cell_y(grid, y_lo);
        const std::size_t cell = static_cast<std::size_t>(cy) * static_cast<std::size_t>(grid.nx) +
                                 static_cast<std::size_t>(cx);
        out.add_all(slots + start[cell], slots + start[cell + 1]);
        for (auto e = first; e != grid.entries.end(); ++e)
            if (e->cx == cx && e->cy == cy) out.add(e->slot);
        return;
    }
    const int cx_lo = cell_x(grid, x_lo), cx_hi = cell_x(grid, x_hi);
    const int cy_lo = cell_y(grid, y_lo), cy_hi = cell_y(grid, y_hi);
    for (int cy = cy_lo; cy <= cy_hi; ++cy) {
        const std::size_t row = static_cast<std::size_t>(cy) * static_cast<std::size_t>(grid.nx);
        // The cells of a row lie side by side in the packed array.
        out.add_all(slots + start[row + cx_lo], slots + start[row + cx_hi + 1]);
    }
    for (auto e = first; e != grid.entries.end(); ++e)
        if (e->cx >= cx_lo && e->cx <= cx_hi && e->cy >= cy_lo && e->cy <= cy_hi) out.add(e->slot);
}

}  // namespace pavo
