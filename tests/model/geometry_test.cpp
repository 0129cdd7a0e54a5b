// SPDX-License-Identifier: MIT
#include "model/geometry.h"

#include <gtest/gtest.h>

#include "support/elements.h"

namespace pavo {
namespace {

struct PlaceCase {
    int orientation;
    Point origin;  // where (0, 0) lands for a placement at (100, 50)
};

class PlacePoint : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacePoint, QuarterTurnsAroundTheLibraryOrigin) {
    const PlaceCase& c = GetParam();
    Placement place{100, 50};
    EXPECT_EQ(place_point(place, 0, 0, c.orientation), c.origin);
    // The library origin itself lands on the placement position.
    EXPECT_EQ(place_point(place, -246, -111, c.orientation), (Point{100, 50}));
}

INSTANTIATE_TEST_SUITE_P(Orientations, PlacePoint,
                         ::testing::Values(PlaceCase{0, {346, 161}}, PlaceCase{1, {-11, 296}},
                                           PlaceCase{2, {-146, -61}}, PlaceCase{3, {211, -196}}));

TEST(PlacePoint, QuarterTurnsSwapAxes) {
    Placement place{0, 0};
    // A point 20 right of the origin: right, down, left, up on the page.
    EXPECT_EQ(place_point(place, -226, -111, 0), (Point{20, 0}));
    EXPECT_EQ(place_point(place, -226, -111, 1), (Point{0, 20}));
    EXPECT_EQ(place_point(place, -226, -111, 2), (Point{-20, 0}));
    EXPECT_EQ(place_point(place, -226, -111, 3), (Point{0, -20}));
}

TEST(PlacePoint, WrapsToSixteenBits) {
    Placement place{32767, -32768};
    EXPECT_EQ(place_point(place, -245, -112, 0), (Point{-32768, 32767}));
}

struct NearCase {
    const char* what;
    std::int16_t px, py, x1, y1, x2, y2;
    int along;
    bool hit;
};

class NearSegment : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearSegment, Box) {
    const NearCase& c = GetParam();
    EXPECT_EQ(near_segment(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.along), c.hit) << c.what;
    // The order of the end points does not matter.
    EXPECT_EQ(near_segment(c.px, c.py, c.x2, c.y2, c.x1, c.y1, c.along), c.hit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, NearSegment,
                         ::testing::Values(
                             // Horizontal (y extent 1): `along` beyond the ends, 5 across.
                             NearCase{"h before start", 7, 25, 10, 20, 30, 21, 3, true},
                             NearCase{"h below", 20, 26, 10, 20, 30, 21, 3, true},
                             NearCase{"h too far before", 6, 25, 10, 20, 30, 21, 3, false},
                             NearCase{"h too far below", 20, 27, 10, 20, 30, 21, 3, false},
                             NearCase{"h above", 20, 15, 10, 20, 30, 21, 3, true},
                             NearCase{"h too far above", 20, 14, 10, 20, 30, 21, 3, false},
                             NearCase{"h past end", 33, 20, 10, 20, 30, 21, 3, true},
                             NearCase{"h past end along 1", 32, 20, 10, 20, 30, 21, 1, false},
                             // Vertical (x extent 2).
                             NearCase{"v along 3", 15, 17, 10, 20, 12, 60, 3, true},
                             NearCase{"v along 1", 15, 17, 10, 20, 12, 60, 1, false},
                             NearCase{"v right", 17, 40, 10, 20, 12, 60, 1, true},
                             NearCase{"v too far right", 18, 40, 10, 20, 12, 60, 1, false},
                             NearCase{"v left", 5, 61, 10, 20, 12, 60, 1, true},
                             NearCase{"v too far left", 4, 61, 10, 20, 12, 60, 1, false},
                             // Slanted: never near, not even at its own ends.
                             NearCase{"slanted start", 0, 0, 0, 0, 10, 10, 3, false},
                             NearCase{"slanted middle", 5, 5, 0, 0, 10, 10, 3, false},
                             NearCase{"slanted end", 10, 10, 0, 0, 10, 10, 3, false},
                             // Both extents below 3: horizontal, so `along` applies in x.
                             NearCase{"point box corner", 4, 0, 5, 5, 5, 5, 1, true},
                             NearCase{"point box far corner", 6, 10, 5, 5, 5, 5, 1, true},
                             NearCase{"point box left", 3, 5, 5, 5, 5, 5, 1, false},
                             NearCase{"point box below", 5, 11, 5, 5, 5, 5, 1, false},
                             NearCase{"point box above", 5, -1, 5, 5, 5, 5, 1, false},
                             NearCase{"small square across", 0, 7, 0, 0, 2, 2, 1, true},
                             NearCase{"small square along", -4, 0, 0, 0, 2, 2, 1, false}));

class PinTouchesLine : public ::testing::Test {
  protected:
    Element pin(int x1, int y1, int x2, int y2) { return testing::make(KIND_PIN, x1, y1, x2, y2); }
    Placement place{100, 50};
    // Placed at (100, 50) in orientation 0 it runs from (80, 50) to (100, 50).
    Element horizontal = pin(-266, -111, -246, -111);
};

TEST_F(PinTouchesLine, OnlyTheLineEndsCount) {
    struct Case {
        std::int16_t x1, y1, x2, y2;
        bool hit;
    };
    const Case cases[] = {
        {77, 53, 0, 0, true},      // first end, widened corner
        {0, 0, 103, 47, true},     // second end, other corner
        {76, 50, 0, 0, false},     // just outside the widened box
        {90, 54, 200, 54, false},  // beyond 3 across
        {90, 0, 90, 100, false},   // crosses the pin, both ends far away
        {90, 50, 90, 50, true},    // a point on the pin
        {90, 60, 90, 60, false},   // a point off it
    };
    for (const Case& c : cases)
        EXPECT_EQ(pin_touches_line(place, horizontal, c.x1, c.y1, c.x2, c.y2, 0), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST_F(PinTouchesLine, FollowsTheOrientation) {
    // Orientation 1 makes the pin vertical, (100, 30) to (100, 50).
    EXPECT_TRUE(pin_touches_line(place, horizontal, 103, 27, 0, 0, 1));
    EXPECT_FALSE(pin_touches_line(place, horizontal, 80, 50, 80, 50, 1));
    // Orientation 2: (120, 50) to (100, 50).
    EXPECT_TRUE(pin_touches_line(place, horizontal, 123, 50, 0, 0, 2));
    EXPECT_FALSE(pin_touches_line(place, horizontal, 80, 50, 80, 50, 2));
}

TEST_F(PinTouchesLine, DiagonalPinsTouchNothing) {
    Element diagonal = pin(-266, -131, -246, -111);  // (80, 30) to (100, 50)
    for (Point p : {Point{80, 30}, Point{100, 50}, Point{90, 40}})
        EXPECT_FALSE(pin_touches_line(place, diagonal, p.x, p.y, p.x, p.y, 0));
    // An offset of 2 in both directions is already diagonal ...
    Element two = pin(-248, -113, -246, -111);
    EXPECT_FALSE(pin_touches_line(place, two, 99, 49, 99, 49, 0));
    // ... an offset of 1 across is not.
    Element nearly = pin(-266, -112, -246, -111);
    EXPECT_TRUE(pin_touches_line(place, nearly, 90, 52, 0, 0, 0));
}

}  // namespace
}  // namespace pavo
