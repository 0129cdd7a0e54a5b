// SPDX-License-Identifier: MIT
#include "model/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pavo::shapes {
namespace {

// An arc turns clockwise as the page is seen (y downwards) from its first
// point to its second; in each quadrant its centre lies where the quarter
// turn puts it.
TEST(Shapes, AnArcsCentreAndStartInEachQuadrant) {
    struct Case {
        Corner from, to;
        Corner centre;
        int start;
    };
    const Case cases[] = {
        {{10, 0}, {0, 10}, {0, 0}, 0},      // right to bottom
        {{0, 10}, {-10, 0}, {0, 0}, 90},    // bottom to left
        {{-10, 0}, {0, -10}, {0, 0}, 180},  // left to top
        {{0, -10}, {10, 0}, {0, 0}, 270},   // top to right
        {{0, 0}, {20, 10}, {0, 10}, 270},   // an ellipse's quarter: radii 20 and 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y));
        const Arc a = arc_of(c.from, c.to);
        EXPECT_EQ(a.centre, c.centre);
        EXPECT_EQ(a.start, c.start);
        EXPECT_FALSE(a.flat);
        // Its ends are where it starts and stops.
        const auto p = arc_point(a, a.start), q = arc_point(a, a.start + 90);
        EXPECT_NEAR(p[0], c.from.x, 1e-9);
        EXPECT_NEAR(p[1], c.from.y, 1e-9);
        EXPECT_NEAR(q[0], c.to.x, 1e-9);
        EXPECT_NEAR(q[1], c.to.y, 1e-9);
        // The one curve that stands for it keeps its ends and passes close to
        // its middle.
        const auto b = arc_bezier(a);
        EXPECT_NEAR(b[0][0], c.from.x, 1e-9);
        EXPECT_NEAR(b[3][1], c.to.y, 1e-9);
        const auto mid = arc_point(a, a.start + 45);
        const double bx = (b[0][0] + 3 * b[1][0] + 3 * b[2][0] + b[3][0]) / 8;
        const double by = (b[0][1] + 3 * b[1][1] + 3 * b[2][1] + b[3][1]) / 8;
        EXPECT_LT(std::hypot(bx - mid[0], by - mid[1]), 0.01 * (a.rx + a.ry));
    }
    EXPECT_TRUE(arc_of({0, 0}, {0, 10}).flat);
    EXPECT_TRUE(arc_of({0, 5}, {10, 5}).flat);
}

TEST(Shapes, ABoxIsItsTwoCornersInOrder) {
    const Box b = box_of({30, 5}, {10, 25});
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 30);
    EXPECT_EQ(b.bottom, 25);
    Element e;
    for (std::uint8_t k : {KIND_BOX, KIND_FILLED_BOX}) {
        e.kind = k;
        EXPECT_TRUE(is_box(e));
    }
    e.kind = KIND_ARC;
    EXPECT_FALSE(is_box(e));
}

}  // namespace
}  // namespace pavo::shapes
