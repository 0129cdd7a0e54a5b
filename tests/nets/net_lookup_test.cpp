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
    add_net(r, "A", "u1-1,");
    EXPECT_EQ(find_net(r, "A", copy), 1);
    EXPECT_EQ(find_net(r, "B", copy), 0);
    add_net(r, "B", "u2-1,");
    add_net(r, "A", "u3-1,");
    EXPECT_EQ(find_net(r, "B", copy), 2);
    r.nets.net_names[1].clear();  // as merging a power net does
    EXPECT_EQ(find_net(r, "A", copy), 3);
    EXPECT_EQ(copy, "u3-1,");
    // The empty name is looked for in the whole table.
    r.nets.net_members[1] = {"x,", 3};
    EXPECT_EQ(nets_named(r, ""), nullptr);
    EXPECT_EQ(find_net(r, "", copy), 1);
}

}  // namespace
}  // namespace pavo
