// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// A uniform grid over the boxes of one page's elements: a query visits the
// items whose boxes share a cell with the query box, never all of them.
namespace pavo::checks {

// An axis-aligned box, bounds inclusive, in page units.
struct Box {
    int x_lo = 0, y_lo = 0, x_hi = 0, y_hi = 0;
};

// The box widened by `margin` on every side.
inline Box widened(const Box& b, int margin) {
    return {b.x_lo - margin, b.y_lo - margin, b.x_hi + margin, b.y_hi + margin};
}

class Grid {
  public:
    // Builds the grid over the given boxes; item i is boxes[i]. The cell size
    // follows the boxes' extent and number, so that a page of scattered
    // outliers does not make a huge grid.
    explicit Grid(const std::vector<Box>& boxes);

    // The items whose cells meet the query box (a superset of the items
    // whose boxes meet it), each once, in ascending order.
    std::vector<int> query(const Box& q) const;
    // The same into `found` (emptied first), for callers that query often.
    void query(const Box& q, std::vector<int>& found) const;

    int size() const { return static_cast<int>(boxes_.size()); }
    const Box& box(int i) const { return boxes_[i]; }

  private:
    int cell_x(int x) const;
    int cell_y(int y) const;

    std::vector<Box> boxes_;
    int x0_ = 0, y0_ = 0, cell_ = 1, columns_ = 1, rows_ = 1;
    std::vector<int> start_;  // per cell, its first entry in items_ (one more at the end)
    std::vector<int> items_;
    mutable std::vector<unsigned> seen_;
    mutable unsigned stamp_ = 0;
};

}  // namespace pavo::checks
