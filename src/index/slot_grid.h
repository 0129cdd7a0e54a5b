// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "index/slot_set.h"

namespace pavo {

// The slots first..last inserted into one cell (one slot, or a box filed
// again for the slots after it, see grid_repeat_slot).
struct CellEntry {
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::int16_t slot = 0;
    std::int16_t last = 0;
};

// A uniform grid of page slot numbers: each cell lists the slots of the
// elements whose point or box reaches into it. Positions outside the grid are
// taken to its edge cells, so a query never misses an element.
//
// Every insert is kept in `entries`; a query packs them into one array
// (`start` and `packed`, cell by cell), where a run of consecutive slots in a
// cell (stacked elements) is one pair of first and last slot. Entries inserted
// after a packing are read one by one by each query until queries have read
// about as many as packing again costs: then everything is packed again.
// `members` holds every slot inserted: a query that would read more than the
// grid holds takes them all instead.
//
// A box that would reach into more than `oversize_cells` cells (a long
// diagonal line spans most of the grid) is not filed cell by cell: it goes
// into `oversize`, which every query reaching the grid takes whole. The
// candidates stay a set read in slot order, so a walk still meets them in
// the order a scan of the table would.
struct SlotGrid {
    int x0 = 0;
    int y0 = 0;
    int shift = 5;
    int nx = 1;
    int ny = 1;
    std::vector<CellEntry> entries;
    mutable std::vector<std::uint32_t> start;
    // Pairs of first and last slot of each run, cell by cell; `start` counts pairs.
    mutable std::vector<std::int16_t> packed;
    // How many of `entries` the packed array holds; -1 before the first packing.
    mutable std::ptrdiff_t packed_count = -1;
    // Late entries read by queries since the last packing.
    mutable std::size_t late_reads = 0;
    // Something was inserted beyond the grid's area (and so into its edge cells).
    bool spilled = false;
    SlotSet members;
    int member_count = 0;
    SlotSet oversize;
    int oversize_count = 0;
    // Most cells a box is filed in; grid_reset makes it a share of the grid.
    std::size_t oversize_cells = 0;
};

// Most cells a grid has; a wider page gets larger cells.
constexpr int GRID_MAX_CELLS_PER_AXIS = 256;
// Cells of 32 units.
constexpr int GRID_SHIFT = 5;
// A box reaching into more than this share of the grid's cells (and into
// more than GRID_OVERSIZE_MIN_CELLS) goes into the oversize list.
constexpr int GRID_OVERSIZE_SHARE = 64;
constexpr std::size_t GRID_OVERSIZE_MIN_CELLS = 16;

// Sizes the grid to cover the box and empties every cell (their memory is kept).
// Its oversize limit becomes the share of its cells.
void grid_reset(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi);
// Gives the grid another grid's size, empty.
void grid_reset_like(SlotGrid& grid, const SlotGrid& like);
void grid_insert_box(SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi, std::int16_t slot);
inline void grid_insert_point(SlotGrid& grid, int x, int y, std::int16_t slot) {
    grid_insert_box(grid, x, y, x, y, slot);
}
// Files `slot` wherever `slot - 1` was filed by the entries from `from` on
// (the last ones inserted, all of them for `slot - 1`), as inserting the same
// boxes again would; false, with nothing changed, when some of those entries
// are packed already or are not for `slot - 1`.
bool grid_repeat_slot(SlotGrid& grid, std::size_t from, int slot);
// Packs everything inserted so far, so that queries read one array.
void grid_pack(const SlotGrid& grid);
// Can a query of the box find anything? Not when it misses the grid's area
// and nothing was inserted beyond it.
inline bool grid_reaches(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    return grid.spilled ||
           (x_hi >= grid.x0 && y_hi >= grid.y0 && ((x_lo - grid.x0) >> grid.shift) < grid.nx &&
            ((y_lo - grid.y0) >> grid.shift) < grid.ny);
}
// Adds the slots of every cell the box reaches and every oversize slot;
// returns how many rows, runs, late entries and oversize words it read (the
// work a walk's step count is compared with).
std::size_t grid_collect(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi,
                         SlotSet& out);

}  // namespace pavo
