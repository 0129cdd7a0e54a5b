// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/wire.h"

namespace pavo::wiring {

// Where the wires of a page lie, so that the joining rules look only at the
// wires near a point instead of at every wire: the wires with an end at a
// point, the horizontal wires of each row and the vertical ones of each
// column, and the wire ends along each row and column. Each is one sorted
// array (a page has thousands of wires: no table entry per point); wires
// taken in later wait in a short unsorted tail until there are enough of
// them to sort in. An entry is one number, (a, b, wire) packed so that
// numbers sort as the triples do: page positions lie well within
// +-2^20 (the drawing's 16-bit ones, moved by a few units). The index reads the wires where they
// lie: a wire moved after it was taken in must be taken in again (`add`). The ends at a point and
// the middles holding it are those of the wires as they lie; the other queries find a moved wire
// both where it was and where it is (the callers test what they find).
class WireIndex {
  public:
    explicit WireIndex(const std::vector<Wire>& wires);

    const std::vector<Wire>& wires() const { return wires_; }

    // Takes in wire i (after it was added to the vector, or moved).
    void add(int i);

    // Calls f(i) for every wire with an end at p as it lies now (a wire may
    // come more than once, in no particular order).
    template <typename F>
    void each_end_at(Spot p, F f) const {
        const Entry* b = ends_.data();
        const Entry* e = b + ends_sorted_;
        const Entry point = entry(p.x, p.y, 0);
        auto take = [&](Entry k) {
            const Wire& w = wires_[wire_of(k)];
            if (w.a == p || w.b == p) f(wire_of(k));
        };
        for (const Entry* it = std::lower_bound(b, e, point); it != e && (*it & ~WIRE) == point;
             ++it)
            take(*it);
        for (std::size_t k = ends_sorted_; k < ends_.size(); ++k)
            if ((ends_[k] & ~WIRE) == point) take(ends_[k]);
    }
    bool any_end_at(Spot p) const {
        bool found = false;
        each_end_at(p, [&](int) { found = true; });
        return found;
    }

    // Calls f(i) for every wire that holds p strictly inside (the midpoint rule).
    template <typename F>
    void holding(Spot p, F f) const {
        across(rows_, rows_sorted_, p.y, [&](int i) {
            if (interior(wires_[i], p)) f(i);
        });
        across(columns_, columns_sorted_, p.x, [&](int i) {
            if (interior(wires_[i], p)) f(i);
        });
    }
    bool any_holding(Spot p) const {
        bool found = false;
        holding(p, [&](int) { found = true; });
        return found;
    }

    // Calls f(i) for every horizontal wire on row y, or vertical wire on column x.
    template <typename F>
    void each_on_row(int y, F f) const {
        across(rows_, rows_sorted_, y, f);
    }
    template <typename F>
    void each_on_column(int x, F f) const {
        across(columns_, columns_sorted_, x, f);
    }

    // Calls f(j) for every wire j with an end strictly inside wire w.
    template <typename F>
    void ends_inside(const Wire& w, F f) const {
        if (horizontal(w)) along(row_ends_, row_ends_sorted_, w.a.y, w.a.x, w.b.x, f);
        if (vertical(w)) along(column_ends_, column_ends_sorted_, w.a.x, w.a.y, w.b.y, f);
    }

  private:
    // Wires taken in after the last sort, looked through one by one.
    static constexpr int MAX_TAIL = 32;

    // (a, b) is the point of an end, or (row or column, position along).
    using Entry = std::uint64_t;
    static constexpr int BIAS = 1 << 20;
    static constexpr Entry WIRE = (Entry{1} << 22) - 1;  // the low bits: the wire
    static constexpr Entry B = ((Entry{1} << 21) - 1) << 22;
    static Entry entry(int a, int b, int wire) {
        return Entry(a + BIAS) << 43 | Entry(b + BIAS) << 22 | Entry(wire);
    }
    static int wire_of(Entry e) { return static_cast<int>(e & WIRE); }
    static Entry row_of(Entry e) { return e & ~(B | WIRE); }

    void put(int i);
    void sort_in();

    template <typename F>
    static void across(const std::vector<Entry>& v, std::size_t sorted, int at, F f) {
        const Entry* b = v.data();
        const Entry* e = b + sorted;
        const Entry row = entry(at, -BIAS, 0);
        for (const Entry* it = std::lower_bound(b, e, row); it != e && row_of(*it) == row; ++it)
            f(wire_of(*it));
        for (std::size_t k = sorted; k < v.size(); ++k)
            if (row_of(v[k]) == row) f(wire_of(v[k]));
    }

    template <typename F>
    static void along(const std::vector<Entry>& v, std::size_t sorted, int at, int from, int to,
                      F f) {
        const int lo = std::min(from, to), hi = std::max(from, to);
        const Entry* b = v.data();
        const Entry* e = b + sorted;
        const Entry first = entry(at, lo, 0) | WIRE, past = entry(at, hi, 0);
        for (const Entry* it = std::upper_bound(b, e, first); it != e && *it < past; ++it)
            f(wire_of(*it));
        for (std::size_t k = sorted; k < v.size(); ++k)
            if (v[k] > first && v[k] < past) f(wire_of(v[k]));
    }

    const std::vector<Wire>& wires_;
    std::vector<Entry> ends_, rows_, columns_, row_ends_, column_ends_;
    std::size_t ends_sorted_ = 0, rows_sorted_ = 0, columns_sorted_ = 0, row_ends_sorted_ = 0,
                column_ends_sorted_ = 0;
    int tail_ = 0;
};

}  // namespace pavo::wiring
