// SPDX-License-Identifier: MIT
// The wire index against plain scans of every wire: what it finds at a point,
// in a wire's middle, along a wire and on a row or column, before and after
// wires are added and moved. And the editors' joining rules over wires and
// pins against a scan of every pair, to the group numbers.

#include "export/wire_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "export/schematic_wiring.h"

namespace pavo::testing {
namespace {

using wiring::interior;
using wiring::Spot;
using wiring::Wire;
using wiring::WireIndex;

// Wires on a small grid, so that ends meet and lie on other wires' middles:
// mostly straight, some slanted, some of no length, a few far out.
std::vector<Wire> some_wires(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> at(-6, 6), kind(0, 9), far(-33000, 33000);
    std::vector<Wire> wires;
    for (int i = 0; i < count; ++i) {
        Wire w{{at(random), at(random)}, {}, 1, {}};
        const int k = kind(random);
        if (k < 4)
            w.b = {at(random), w.a.y};
        else if (k < 8)
            w.b = {w.a.x, at(random)};
        else if (k == 8)
            w.b = {at(random), at(random)};
        else
            w.b = w.a;
        if (i % 17 == 0) w.a = w.b = {far(random), far(random)};
        wires.push_back(w);
    }
    return wires;
}

using Found = std::set<int>;

template <typename Query>
Found found(Query query) {
    Found f;
    query([&](int i) { f.insert(i); });
    return f;
}

// What every query of the index gives, by plain scans; `at` are the points asked.
void expect_index_scans(const WireIndex& index, const std::vector<Wire>& wires,
                        const std::vector<Spot>& at) {
    for (Spot p : at) {
        Found ends, holding;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            if (wires[i].a == p || wires[i].b == p) ends.insert(static_cast<int>(i));
            if (interior(wires[i], p)) holding.insert(static_cast<int>(i));
        }
        EXPECT_EQ(found([&](auto f) { index.each_end_at(p, f); }), ends);
        EXPECT_EQ(index.any_end_at(p), !ends.empty());
        EXPECT_EQ(found([&](auto f) { index.holding(p, f); }), holding);
        EXPECT_EQ(index.any_holding(p), !holding.empty());
        Found row, column;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            if (horizontal(wires[i]) && wires[i].a.y == p.y) row.insert(static_cast<int>(i));
            if (vertical(wires[i]) && wires[i].a.x == p.x) column.insert(static_cast<int>(i));
        }
        EXPECT_EQ(found([&](auto f) { index.each_on_row(p.y, f); }), row);
        EXPECT_EQ(found([&](auto f) { index.each_on_column(p.x, f); }), column);
    }
    for (const Wire& w : wires) {
        Found inside;
        for (std::size_t j = 0; j < wires.size(); ++j)
            if (interior(w, wires[j].a) || interior(w, wires[j].b)) inside.insert(int(j));
        EXPECT_EQ(found([&](auto f) { index.ends_inside(w, f); }), inside);
    }
}

std::vector<Spot> grid_points() {
    std::vector<Spot> at;
    for (int x = -7; x <= 7; ++x)
        for (int y = -7; y <= 7; ++y) at.push_back({x, y});
    return at;
}

TEST(WireIndex, FindsWhatAScanOfEveryWireFinds) {
    std::mt19937 random(7);
    for (int count : {0, 1, 2, 40, 400}) {
        SCOPED_TRACE(count);
        std::vector<Wire> wires = some_wires(random, count);
        std::vector<Spot> at = grid_points();
        for (const Wire& w : wires) at.insert(at.end(), {w.a, w.b});
        const WireIndex index(wires);
        expect_index_scans(index, wires, at);
    }
}

// Wires added later wait unsorted until enough have come; they are found as
// the first ones are, before and after they are sorted in.
TEST(WireIndex, FindsWiresAddedLater) {
    std::mt19937 random(11);
    std::vector<Wire> wires = some_wires(random, 100);
    const std::vector<Wire> later = some_wires(random, 80);
    WireIndex index(wires);
    for (std::size_t k = 0; k < later.size(); ++k) {
        wires.push_back(later[k]);
        index.add(static_cast<int>(wires.size()) - 1);
        if (k == 5 || k == 40 || k + 1 == later.size())
            expect_index_scans(index, wires, grid_points());
    }
}

// A wire moved and taken in again is found where it is now, and its ends
// and middle only there; the queries along rows and columns may find it
// where it was as well.
TEST(WireIndex, FindsAMovedWireWhereItIsNow) {
    std::mt19937 random(13);
    std::vector<Wire> wires = some_wires(random, 120);
    WireIndex index(wires);
    std::uniform_int_distribution<int> step(-2, 2);
    for (std::size_t i = 0; i < wires.size(); i += 3) {
        wires[i].b.x += step(random);  // along a row (or slanting a column)
        index.add(static_cast<int>(i));
    }
    for (Spot p : grid_points()) {
        Found ends, holding;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            if (wires[i].a == p || wires[i].b == p) ends.insert(static_cast<int>(i));
            if (interior(wires[i], p)) holding.insert(static_cast<int>(i));
        }
        EXPECT_EQ(found([&](auto f) { index.each_end_at(p, f); }), ends);
        EXPECT_EQ(index.any_end_at(p), !ends.empty());
        EXPECT_EQ(found([&](auto f) { index.holding(p, f); }), holding);
    }
}

// The joining rules as a scan of every pair, in the order that numbers the
// groups: wires i < j, then each pin with every wire and every later pin.
std::vector<int> groups_by_every_pair(const std::vector<Wire>& wires,
                                      const std::vector<wiring::PagePin>& pins) {
    const std::size_t nw = wires.size();
    std::vector<int> parent(nw + pins.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[i] != i) i = parent[i];
        return i;
    };
    auto unite = [&](int a, int b) { parent[find(a)] = find(b); };
    auto meets = [](const Wire& w, Spot p) { return w.a == p || w.b == p || interior(w, p); };
    for (std::size_t i = 0; i < nw; ++i)
        for (std::size_t j = i + 1; j < nw; ++j)
            if (meets(wires[j], wires[i].a) || meets(wires[j], wires[i].b) ||
                interior(wires[i], wires[j].a) || interior(wires[i], wires[j].b))
                unite(int(i), int(j));
    for (std::size_t k = 0; k < pins.size(); ++k) {
        for (std::size_t i = 0; i < nw; ++i)
            if (meets(wires[i], pins[k].active)) unite(int(nw + k), int(i));
        for (std::size_t m = k + 1; m < pins.size(); ++m)
            if (pins[m].active == pins[k].active) unite(int(nw + k), int(nw + m));
    }
    std::vector<int> out(parent.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = find(int(i));
    return out;
}

// Crowded wires and pins on a small grid (ends on ends, on middles, pins
// stacked on one point, wires of no length, slanted ones): the same groups,
// numbered alike, as the scan of every pair.
TEST(WireGroups, AreThoseOfAScanOfEveryPair) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> at(-6, 6), side(0, 3);
    for (auto [wire_count, pin_count] :
         {std::pair{0, 0}, {0, 5}, {3, 0}, {40, 30}, {300, 60}, {60, 300}}) {
        SCOPED_TRACE(::testing::Message() << wire_count << " wires, " << pin_count << " pins");
        const std::vector<Wire> wires = some_wires(random, wire_count);
        std::vector<wiring::PagePin> pins(pin_count);
        for (wiring::PagePin& p : pins) {
            p.active = {at(random), at(random)};
            const int s = side(random);
            p.inner = {p.active.x + (s == 0) - (s == 1), p.active.y + (s == 2) - (s == 3)};
        }
        EXPECT_EQ(wiring::groups(wires, pins), groups_by_every_pair(wires, pins));
    }
}

}  // namespace
}  // namespace pavo::testing
