// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "index/page_index.h"

namespace pavo {
namespace {

// The set reads back what was added, one at a time or as a run of slots, in
// ascending order, once each, after any slot; clearing empties it however it
// was filled.
TEST(SlotSet, ReadsSlotsInOrder) {
    const std::vector<std::vector<int>> fills = {{},
                                                 {0},
                                                 {1999},
                                                 {63, 64, 65},
                                                 {5, 5, 5},
                                                 {1999, 0, 700, 127, 128},
                                                 {-1, 2000, 3},
                                                 {-32768, 32767, 1984, 1983}};
    SlotSet one_by_one;
    SlotSet as_run;
    for (const auto& fill : fills) {
        one_by_one.clear();
        as_run.clear();
        std::set<int> expected;
        std::vector<std::int16_t> run;
        for (int s : fill) {
            one_by_one.add(s);
            run.push_back(static_cast<std::int16_t>(s));
            if (s >= 0 && s < PIC_SLOTS) expected.insert(s);
        }
        as_run.add_all(run.data(), run.data() + run.size());
        for (int from : {-1, 0, 3, 63, 64, 127, 700, 1983, 1998, 1999, 2100}) {
            auto it = expected.upper_bound(from);
            const int want = it == expected.end() ? -1 : *it;
            EXPECT_EQ(one_by_one.next_after(from), want) << from;
            EXPECT_EQ(as_run.next_after(from), want) << from;
        }
    }
}

// A run of slots added at once, and one set added to another, read back as
// the same slots added one by one.
TEST(SlotSet, AddsRunsAndSetsAsSlotBySlot) {
    const std::vector<std::pair<int, int>> runs = {{0, 0},    {0, 63},      {63, 64}, {1, 1999},
                                                   {64, 127}, {1983, 1999}, {5, 700}, {130, 140}};
    for (const auto& [lo, hi] : runs) {
        SlotSet as_run;
        as_run.add_range(lo, hi);
        SlotSet both;
        both.add(3);
        both.add(1990);
        both.add_set(as_run);
        std::set<int> expected = {3, 1990};
        for (int s = lo; s <= hi; ++s) expected.insert(s);
        for (int from = -1; from < PIC_SLOTS; ++from) {
            ASSERT_EQ(as_run.next_after(from), from < lo ? lo : (from < hi ? from + 1 : -1))
                << lo << ".." << hi << " after " << from;
            auto it = expected.upper_bound(from);
            ASSERT_EQ(both.next_after(from), it == expected.end() ? -1 : *it)
                << lo << ".." << hi << " after " << from;
        }
        for (int s = -1; s <= PIC_SLOTS; ++s)
            EXPECT_EQ(both.contains(s), expected.count(s) == 1) << s;
        both.clear();
        EXPECT_EQ(both.next_after(-1), -1);
    }
}

}  // namespace
}  // namespace pavo
