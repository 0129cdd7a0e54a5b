// SPDX-License-Identifier: MIT
#include "index/slot_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "index/page_index.h"

namespace pavo {
namespace {

struct Placed {
    int x_lo, y_lo, x_hi, y_hi;
    int slot;
};

std::set<int> collected(const SlotGrid& grid, int x_lo, int y_lo, int x_hi, int y_hi) {
    SlotSet set;
    grid_collect(grid, x_lo, y_lo, x_hi, y_hi, set);
    std::set<int> slots;
    for (int s = set.next_after(-1); s >= 0; s = set.next_after(s)) slots.insert(s);
    return slots;
}

// Every box that meets the query box is among the candidates (cells are 32
// units, so a few more may come along, never fewer).
void expect_covers(const SlotGrid& grid, const std::vector<Placed>& placed) {
    for (int qx = -40; qx <= 700; qx += 37)
        for (int qy = -40; qy <= 400; qy += 29) {
            const std::set<int> got = collected(grid, qx, qy, qx + 10, qy + 10);
            for (const Placed& p : placed) {
                const bool meets =
                    p.x_lo <= qx + 10 && qx <= p.x_hi && p.y_lo <= qy + 10 && qy <= p.y_hi;
                if (meets) {
                    EXPECT_TRUE(got.count(p.slot)) << p.slot << " at " << qx << "," << qy;
                }
            }
        }
}

// What is inserted before the first query, after it (into the late lists)
// and after packing again is found alike; emptying the grid forgets it all.
TEST(SlotGrid, FindsSlotsInsertedBeforeAndAfterPacking) {
    SlotGrid grid;
    grid_reset(grid, 0, 0, 600, 300);
    std::vector<Placed> placed = {{0, 0, 0, 0, 1},         {10, 10, 300, 14, 2},
                                  {590, 290, 600, 300, 3}, {100, 0, 104, 300, 4},
                                  {-20, 50, -10, 60, 5},   {620, 320, 640, 330, 6}};
    for (const Placed& p : placed) grid_insert_box(grid, p.x_lo, p.y_lo, p.x_hi, p.y_hi, p.slot);
    expect_covers(grid, placed);
    // Late inserts, one of them growing an element already there.
    const std::vector<Placed> late = {
        {200, 200, 220, 260, 7}, {10, 10, 500, 14, 2}, {400, 100, 400, 100, 1999}};
    for (const Placed& p : late) {
        grid_insert_box(grid, p.x_lo, p.y_lo, p.x_hi, p.y_hi, p.slot);
        placed.push_back(p);
        expect_covers(grid, placed);
    }
    // Enough queries to pack the late lists in again, then an explicit packing.
    for (int i = 0; i < 200; ++i) collected(grid, 0, 0, 600, 300);
    expect_covers(grid, placed);
    grid_insert_box(grid, 50, 250, 60, 255, 8);
    placed.push_back({50, 250, 60, 255, 8});
    grid_pack(grid);
    expect_covers(grid, placed);
    grid_reset(grid, 0, 0, 600, 300);
    EXPECT_TRUE(collected(grid, -100, -100, 700, 400).empty());
}

// Stacked slots (runs of consecutive slots in one cell, repeats, gaps), boxes
// spanning the grid and late stacks are found alike, and a query never
// brings a slot that was not inserted, whether it reads cells or (reaching
// more than the grid holds) takes every slot.
TEST(SlotGrid, FindsStackedSlotsAndAnswersWideQueries) {
    SlotGrid grid;
    grid_reset(grid, 0, 0, 600, 300);
    std::vector<Placed> placed;
    for (int slot = 1; slot <= 300; ++slot) placed.push_back({100, 100, 100, 100, slot});
    for (int slot : {400, 402, 404, 404, 403}) placed.push_back({130, 100, 130, 100, slot});
    for (int slot = 301; slot <= 310; ++slot)
        placed.push_back({-5, 10 * slot - 3000, 605, 10 * slot - 2995, slot});
    placed.push_back({300, -5, 304, 305, 311});
    for (const Placed& p : placed) grid_insert_box(grid, p.x_lo, p.y_lo, p.x_hi, p.y_hi, p.slot);
    std::set<int> inserted;
    for (const Placed& p : placed) inserted.insert(p.slot);
    auto check = [&] {
        expect_covers(grid, placed);
        for (const auto& q : std::vector<Placed>{{-40, -40, 700, 400, 0},
                                                 {100, 100, 100, 100, 0},
                                                 {0, 95, 600, 105, 0},
                                                 {302, -40, 302, 400, 0}})
            for (int slot : collected(grid, q.x_lo, q.y_lo, q.x_hi, q.y_hi))
                EXPECT_TRUE(inserted.count(slot)) << slot;
        EXPECT_EQ(collected(grid, -40, -40, 700, 400), inserted);
    };
    check();
    for (int slot = 500; slot <= 520; ++slot) {
        grid_insert_box(grid, 550, 250, 550, 250, slot);
        placed.push_back({550, 250, 550, 250, slot});
        inserted.insert(slot);
    }
    check();
    grid_pack(grid);
    check();
}

// A box reaching into more than a share of the grid's cells (a long diagonal
// line) is filed once, not in every cell it covers; every query reaching the
// grid finds it, before packing and after, and emptying the grid forgets it.
TEST(SlotGrid, FilesBoxesSpanningMuchOfTheGridOnce) {
    SlotGrid grid;
    grid_reset(grid, 0, 0, 8000, 8000);
    ASSERT_GT(static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny),
              grid.oversize_cells);
    std::vector<Placed> placed = {{0, 0, 8000, 8000, 5},
                                  {100, 100, 110, 110, 3},
                                  {-3000, 4000, 9000, 6000, 1999},
                                  {4000, 4000, 4004, 4004, 7}};
    for (const Placed& p : placed) grid_insert_box(grid, p.x_lo, p.y_lo, p.x_hi, p.y_hi, p.slot);
    EXPECT_EQ(grid.entries.size(), 2u);
    expect_covers(grid, placed);
    EXPECT_EQ(collected(grid, 4000, 4000, 4000, 4000), (std::set<int>{5, 7, 1999}));
    EXPECT_EQ(collected(grid, 7000, 100, 7000, 100), (std::set<int>{5, 1999}));
    // A late one, and one that was filed in cells and then grew.
    grid_insert_box(grid, 500, 8000, 8000, 500, 2);
    grid_insert_box(grid, 100, 100, 7000, 7000, 3);
    placed.push_back({500, 500, 8000, 8000, 2});
    placed.push_back({100, 100, 7000, 7000, 3});
    expect_covers(grid, placed);
    grid_pack(grid);
    expect_covers(grid, placed);
    EXPECT_EQ(collected(grid, 7000, 100, 7000, 100), (std::set<int>{2, 3, 5, 1999}));
    grid_reset(grid, 0, 0, 8000, 8000);
    EXPECT_TRUE(collected(grid, -100, -100, 9000, 9000).empty());
}

// Boxes filed again for the next slots (stacked copies) are found for each
// of them, before packing and after; a repeat is refused once its entries are
// packed or when they are not all the slot before's.
TEST(SlotGrid, RepeatsTheLastBoxesForTheNextSlots) {
    SlotGrid grid;
    grid_reset(grid, 0, 0, 600, 300);
    grid_insert_box(grid, 0, 0, 0, 0, 1);
    const std::size_t from = grid.entries.size();
    grid_insert_box(grid, 100, 100, 140, 110, 10);
    grid_insert_box(grid, 300, 200, 300, 200, 10);
    grid_insert_box(grid, 0, 0, 600, 300, 10);  // oversize
    EXPECT_TRUE(grid_repeat_slot(grid, from, 11));
    EXPECT_TRUE(grid_repeat_slot(grid, from, 12));
    EXPECT_FALSE(grid_repeat_slot(grid, from, 14));
    EXPECT_FALSE(grid_repeat_slot(grid, from - 1, 13));
    std::vector<Placed> placed = {{0, 0, 0, 0, 1}};
    for (int slot = 10; slot <= 12; ++slot)
        for (const Placed& p : std::vector<Placed>{
                 {100, 100, 140, 110, slot}, {300, 200, 300, 200, slot}, {0, 0, 600, 300, slot}})
            placed.push_back(p);
    expect_covers(grid, placed);
    EXPECT_EQ(collected(grid, 300, 200, 300, 200), (std::set<int>{10, 11, 12}));
    grid_pack(grid);
    EXPECT_FALSE(grid_repeat_slot(grid, from, 13));
    expect_covers(grid, placed);
    EXPECT_EQ(collected(grid, 120, 105, 120, 105), (std::set<int>{10, 11, 12}));
    // Late boxes repeated after packing.
    const std::size_t late = grid.entries.size();
    grid_insert_box(grid, 500, 50, 510, 60, 20);
    EXPECT_TRUE(grid_repeat_slot(grid, late, 21));
    EXPECT_EQ(collected(grid, 505, 55, 505, 55), (std::set<int>{10, 11, 12, 20, 21}));
}

}  // namespace
}  // namespace pavo
