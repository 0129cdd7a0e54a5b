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

// Does the box miss the grid's area altogether?
bool misses(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    return x_hi < grid.x0 || y_hi < grid.y0 || ((x_lo - grid.x0) >> grid.shift) >= grid.nx ||
           ((y_lo - grid.y0) >> grid.shift) >= grid.ny;
}

void empty_cells(SlotGrid& grid) {
    for (int i : grid.used) grid.cells[static_cast<std::size_t>(i)].clear();
    grid.used.clear();
    grid.spilled = false;
    const std::size_t count = static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
    if (grid.cells.size() < count) grid.cells.resize(count);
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
    const int cx_hi = cell_x(grid, x_hi), cy_hi = cell_y(grid, y_hi);
    for (int cy = cell_y(grid, y_lo); cy <= cy_hi; ++cy)
        for (int cx = cell_x(grid, x_lo); cx <= cx_hi; ++cx) {
            const int i = cy * grid.nx + cx;
            auto& cell = grid.cells[static_cast<std::size_t>(i)];
            if (cell.empty()) grid.used.push_back(i);
            // An element's points and boxes are inserted one after the other.
            if (cell.empty() || cell.back() != slot) cell.push_back(slot);
        }
}

void grid_collect(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, SlotSet& out) {
    // Nothing lies outside a grid that nothing spilled out of.
    if (!grid.spilled && misses(grid, x_lo, y_lo, x_hi, y_hi)) return;
    const int cx_hi = cell_x(grid, x_hi), cy_hi = cell_y(grid, y_hi);
    for (int cy = cell_y(grid, y_lo); cy <= cy_hi; ++cy)
        for (int cx = cell_x(grid, x_lo); cx <= cx_hi; ++cx) {
            for (std::int16_t slot : grid.cells[static_cast<std::size_t>(cy) * grid.nx + cx])
                out.add(slot);
        }
}

}  // namespace pavo
