// SPDX-License-Identifier: MIT
#include "checks/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace pavo::checks {

namespace {

constexpr int MIN_CELL = 16;
// Cells per item at most: keeps the grid small for sparse, wide pages.
constexpr int CELLS_PER_ITEM = 4;

}  // namespace

Grid::Grid(const std::vector<Box>& boxes) : boxes_(boxes), seen_(boxes.size(), 0) {
    // Without boxes the default single cell stays, and query returns before it reads any cell.
    if (boxes_.empty()) {
        start_.assign(2, 0);
        return;
    }
    int x_lo = boxes_[0].x_lo, y_lo = boxes_[0].y_lo, x_hi = boxes_[0].x_hi, y_hi = boxes_[0].y_hi;
    for (const Box& b : boxes_) {
        x_lo = std::min(x_lo, b.x_lo);
        y_lo = std::min(y_lo, b.y_lo);
        x_hi = std::max(x_hi, b.x_hi);
        y_hi = std::max(y_hi, b.y_hi);
    }
    x0_ = x_lo;
    y0_ = y_lo;
    // One is added because the bounds are inclusive: x from 0 to 1599 is 1600 wide. It also keeps
    // the area above zero when every box is the same point.
    const double width = static_cast<double>(x_hi - x_lo) + 1.0;
    const double height = static_cast<double>(y_hi - y_lo) + 1.0;
    const double max_cells = static_cast<double>(boxes_.size()) * CELLS_PER_ITEM;
    // For 100 boxes on 1600 by 1000 units, max_cells is 400, the root of 4000 is about 63.2, and
    // the cell side becomes 64. That gives 26 columns and 16 rows.
    cell_ = std::max(MIN_CELL, static_cast<int>(std::ceil(std::sqrt(width * height / max_cells))));
    columns_ = static_cast<int>(width / cell_) + 1;
    rows_ = static_cast<int>(height / cell_) + 1;

    // Two passes: count the entries of each cell, then place them.
    std::vector<int> count(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    auto each_cell = [&](const Box& b, auto&& f) {
        for (int cy = cell_y(b.y_lo); cy <= cell_y(b.y_hi); ++cy)
            for (int cx = cell_x(b.x_lo); cx <= cell_x(b.x_hi); ++cx) f(cy * columns_ + cx);
    };
    for (const Box& b : boxes_) each_cell(b, [&](int c) { ++count[c]; });
    // Running sums turn counts into ranges: counts of 2, 0 and 1 give starts 0, 2, 2 and 3, so
    // cell c owns the entries from start_[c] up to, but not including, start_[c + 1].
    start_.assign(count.size() + 1, 0);
    for (std::size_t c = 0; c < count.size(); ++c) start_[c + 1] = start_[c] + count[c];
    items_.assign(start_.back(), 0);
    // The next free place of each cell, on a copy because start_ itself must stay as it is for the
    // queries.
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i)
        each_cell(boxes_[i], [&](int c) { items_[fill[c]++] = i; });
}

int Grid::cell_x(int x) const {
    // Points outside the grid fall into its edge cells, so the cell number is always a valid
    // index.
    return std::clamp((x - x0_) / cell_, 0, columns_ - 1);
}

int Grid::cell_y(int y) const {
    return std::clamp((y - y0_) / cell_, 0, rows_ - 1);
}

std::vector<int> Grid::query(const Box& q) const {
    std::vector<int> found;
    query(q, found);
    return found;
}

void Grid::query(const Box& q, std::vector<int>& found) const {
    found.clear();
    if (boxes_.empty()) return;
    // An item is marked as seen by storing the current stamp, which saves clearing seen_ for each
    // query. When the counter wraps to 0, old marks could match again, so they are cleared and
    // counting restarts at 1. Because const queries change this state, two threads must not query
    // one Grid at the same time.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    // A query below the grid's origin clamps to the first cell: x - x0 is
    // negative there and the division rounds toward zero, which clamp fixes.
    for (int cy = cell_y(q.y_lo); cy <= cell_y(q.y_hi); ++cy)
        for (int cx = cell_x(q.x_lo); cx <= cell_x(q.x_hi); ++cx) {
            const int c = cy * columns_ + cx;
            for (int e = start_[c]; e < start_[c + 1]; ++e) {
                const int i = items_[e];
                if (seen_[i] == stamp_) continue;
                seen_[i] = stamp_;
                found.push_back(i);
            }
        }
    // Items come out cell by cell, so only this sort gives the ascending order that callers are
    // promised.
    std::sort(found.begin(), found.end());
}

}  // namespace pavo::checks
