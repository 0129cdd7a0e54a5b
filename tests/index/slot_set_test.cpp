#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "state/page_index.h"

namespace pavo {
namespace {

// The set reads back what was added, in ascending order, once each, after
// any slot; clearing empties it however it was filled.
TEST(SlotSet, ReadsSlotsInOrder) {
    const std::vector<std::vector<int>> fills = {
        {}, {0}, {1999}, {63, 64, 65}, {5, 5, 5}, {1999, 0, 700, 127, 128}, {-1, 2000, 3}};
    SlotSet set;
    for (const auto& fill : fills) {
        set.clear();
        std::set<int> expected;
        for (int s : fill) {
            set.add(s);
            if (s >= 0 && s < PIC_SLOTS) expected.insert(s);
        }
        for (int from : {-1, 0, 3, 63, 64, 127, 700, 1998, 1999}) {
            auto it = expected.upper_bound(from);
            EXPECT_EQ(set.next_after(from), it == expected.end() ? -1 : *it) << from;
        }
    }
}

}  // namespace
}  // namespace pavo
