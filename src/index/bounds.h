// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <climits>

namespace pavo {

// A box of page coordinates that grows to hold the points added to it
// (empty, x_lo > x_hi, until the first).
struct Bounds {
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
    bool empty() const { return x_lo > x_hi; }
    bool holds(int x, int y) const { return x >= x_lo && x <= x_hi && y >= y_lo && y <= y_hi; }
    Bounds widened(int m) const { return {x_lo - m, y_lo - m, x_hi + m, y_hi + m}; }
};

}  // namespace pavo
