// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "state/page_index.h"

namespace pavo {

// Most cells a grid has; a wider page gets larger cells.
constexpr int GRID_MAX_CELLS_PER_AXIS = 256;
// Cells of 32 units.
constexpr int GRID_SHIFT = 5;

// Sizes the grid to cover the box and empties every cell (their memory is kept).
void grid_reset(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi);
// Gives the grid another grid's size, empty.
void grid_reset_like(SlotGrid& grid, const SlotGrid& like);
void grid_insert_box(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, std::int16_t slot);
inline void grid_insert_point(SlotGrid& grid, int x, int y, std::int16_t slot) {
    grid_insert_box(grid, x, y, x, y, slot);
}
// Packs everything inserted so far, so that queries read one array.
void grid_pack(const SlotGrid& grid);
// Can a query of the box find anything? Not when it misses the grid's area
// and nothing was inserted beyond it.
inline bool grid_reaches(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    return grid.spilled ||
           (x_hi >= grid.x0 && y_hi >= grid.y0 && ((x_lo - grid.x0) >> grid.shift) < grid.nx &&
            ((y_lo - grid.y0) >> grid.shift) < grid.ny);
}
// Adds the slots of every cell the box reaches.
void grid_collect(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, SlotSet& out);

}  // namespace pavo
