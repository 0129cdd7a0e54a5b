// SPDX-License-Identifier: MIT
#include "nets/net_lookup.h"

#include <gtest/gtest.h>

#include "nets/net_table.h"
#include "support/test_run.h"

namespace pavo {
namespace {

// find_net by name follows the table as it grows and as names are cleared.
TEST(FindNetByName, FollowsTheTable) {
    testing::TestRun t;
    pavo::Run& r = *t.run;
    std::string copy;
    add_net(r.book, "A", "u1-1,");
    EXPECT_EQ(find_net(r.book, "A", copy), 1);
    EXPECT_EQ(find_net(r.book, "B", copy), 0);
    add_net(r.book, "B", "u2-1,");
    add_net(r.book, "A", "u3-1,");
    EXPECT_EQ(find_net(r.book, "B", copy), 2);
    r.nets.net_names[1].clear();  // as merging a power net does
    EXPECT_EQ(find_net(r.book, "A", copy), 3);
    EXPECT_EQ(copy, "u3-1,");
    // The empty name is looked for in the whole table.
    r.nets.net_members[1] = {"x,", 3};
    EXPECT_EQ(nets_named(r.nets, ""), nullptr);
    EXPECT_EQ(find_net(r.book, "", copy), 1);
}

}  // namespace
}  // namespace pavo
