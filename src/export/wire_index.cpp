// SPDX-License-Identifier: MIT
#include "export/wire_index.h"

#include <algorithm>
#include <utility>

namespace pavo::wiring {

WireIndex::WireIndex(const std::vector<Wire>& wires) : wires_(wires) {
    for (std::vector<Entry>* v : {&ends_, &row_ends_, &column_ends_}) v->reserve(2 * wires.size());
    for (std::vector<Entry>* v : {&rows_, &columns_}) v->reserve(wires.size());
    for (std::size_t i = 0; i < wires.size(); ++i) put(static_cast<int>(i));
    sort_in();
}

void WireIndex::add(int i) {
    put(i);
    if (++tail_ > MAX_TAIL) sort_in();
}

void WireIndex::put(int i) {
    const Wire& w = wires_[i];
    ends_.push_back(entry(w.a.x, w.a.y, i));
    if (!(w.b == w.a)) ends_.push_back(entry(w.b.x, w.b.y, i));
    if (horizontal(w)) rows_.push_back(entry(w.a.y, 0, i));
    if (vertical(w)) columns_.push_back(entry(w.a.x, 0, i));
    for (Spot p : {w.a, w.b}) {
        row_ends_.push_back(entry(p.y, p.x, i));
        column_ends_.push_back(entry(p.x, p.y, i));
    }
}

void WireIndex::sort_in() {
    for (auto [v, sorted] : {std::pair{&ends_, &ends_sorted_},
                             {&rows_, &rows_sorted_},
                             {&columns_, &columns_sorted_},
                             {&row_ends_, &row_ends_sorted_},
                             {&column_ends_, &column_ends_sorted_}}) {
        std::sort(v->begin() + static_cast<long>(*sorted), v->end());
        std::inplace_merge(v->begin(), v->begin() + static_cast<long>(*sorted), v->end());
        *sorted = v->size();
    }
    tail_ = 0;
}

}  // namespace pavo::wiring
