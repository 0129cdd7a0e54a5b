// SPDX-License-Identifier: MIT
#include "checks/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pavo::checks {
namespace {

bool meets(const Box& a, const Box& b) {
    return a.x_lo <= b.x_hi && b.x_lo <= a.x_hi && a.y_lo <= b.y_hi && b.y_lo <= a.y_hi;
}

// Every box that meets the query is found, once, in ascending order, whatever
// the spread of the boxes.
TEST(SpatialGrid, FindsEveryBoxThatMeetsTheQueryOnce) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
    };
    std::vector<Box> dense, long_lines;
    for (int i = 0; i < 400; ++i)
        dense.push_back({(i % 20) * 30, (i / 20) * 30, (i % 20) * 30 + 20, (i / 20) * 30 + 5});
    for (int i = 0; i < 50; ++i) long_lines.push_back({0, i * 10, 3000, i * 10 + 1});
    long_lines.push_back({1500, -400, 1502, 900});
    const std::vector<Case> cases = {
        {"dense", dense},
        {"long lines", long_lines},
        // Far outliers must not blow up the grid or hide anything.
        {"outliers",
         {{-32768, -32768, -32760, -32760}, {32000, 32000, 32767, 32767}, {0, 0, 5, 5}}},
        {"one point", {{7, 7, 7, 7}}},
    };
    const std::vector<Box> queries = {{0, 0, 0, 0},
                                      {-5, -5, 40, 40},
                                      {290, 100, 310, 140},
                                      {1499, 0, 1499, 0},
                                      {-40000, -40000, 40000, 40000},
                                      {5, 5, 7, 7},
                                      {32100, 32100, 32200, 32200}};
    for (const Case& c : cases) {
        const Grid grid(c.boxes);
        std::vector<int> reused = {-1, 99999};  // a query into it empties it first
        for (const Box& q : queries) {
            const std::vector<int> found = grid.query(q);
            grid.query(q, reused);
            EXPECT_EQ(reused, found) << c.name;
            for (std::size_t k = 1; k < found.size(); ++k)
                ASSERT_LT(found[k - 1], found[k]) << c.name;
            for (int i = 0; i < static_cast<int>(c.boxes.size()); ++i) {
                if (!meets(c.boxes[i], q)) continue;
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
                    << c.name << ": box " << i << " missed";
            }
        }
    }
    EXPECT_TRUE(Grid({}).query({0, 0, 100, 100}).empty());
}

}  // namespace
}  // namespace pavo::checks
