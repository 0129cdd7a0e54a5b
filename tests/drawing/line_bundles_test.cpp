// SPDX-License-Identifier: MIT
#include "drawing/line_bundles.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "support/sheet.h"

namespace pavo {
namespace {

using pavo::testing::make;
using pavo::testing::seg;

// Ends are in library coordinates, where (-246, -111) falls on the part's placement point. A page
// point is the library point plus (246, 111) plus the placement: (-146, -111) in a part placed at
// (100, 200) lands on (200, 200).
Element lib_line(int xu, int yu, int xv, int yv) {
    return make(KIND_LINE, xu, yu, xv, yv);
}

// A page whose part types are named "B<k>".
struct Sheet : pavo::testing::Sheet {
    // Hides the base method of the same name and calls it first, then names the type, so type 1 is
    // "B1". That type name has no "LINES" in it; the bundles below are recognised by the name
    // given to the instance.
    void put_part(int k, const std::vector<Element>& body, int units = 1) {
        pavo::testing::Sheet::put_part(k, body, units);
        lib_tables.plist[k].name = "B" + std::to_string(k);
    }
};

// The four values of attr are the orientations. Each must give the same horizontal line, so a
// turned instance does not turn its lines.
TEST(LineBundles, PlacesTheLinesInOrientationZeroWhateverTheInstanceSays) {
    for (int attr = 0; attr < 4; ++attr) {
        Sheet s;
        s.put_part(1, {lib_line(-246, -111, -146, -111)});
        int p = s.part(1, 100, 200, "8LINES", 0, attr);
        expand_line_bundles(s.run.parts, s.run.index);
        SCOPED_TRACE(attr);
        // Slots count from 1. The bundle stays in slot 1 as a deleted element and its line is
        // appended in slot 2, so the count grows by the lines added and never shrinks.
        ASSERT_EQ(s.tab.pic_count, 2);
        EXPECT_EQ(s.tab.pic_last, 2);
        const Element& added = s.tab.pic[2];
        EXPECT_EQ(added.kind, KIND_LINE);
        EXPECT_EQ(added.attr, 0);
        EXPECT_EQ(added.ref, 0);
        EXPECT_EQ(added.name, "");
        EXPECT_EQ(seg(added), (Segment{100, 200, 200, 200}));
        EXPECT_EQ(s.tab.pic[p].kind, KIND_DELETED);
        EXPECT_EQ(s.tab.pic[p].attr, 0);
        EXPECT_EQ(s.out(), "Expanding nlines part\nAdded 1 lines\n");
    }
}

// Only the kind and the reference change here. The reference 5 << 6 is replaced by NO_REF, while
// the point and the name can still be read from the deleted slot.
TEST(LineBundles, TheRemovedBundleKeepsItsPositionAndName) {
    Sheet s;
    s.put_part(1, {lib_line(-246, -111, -246, -11)});
    int p = s.part(1, 30, 40, "LINESX", 5 << 6);
    expand_line_bundles(s.run.parts, s.run.index);
    const Element& slot = s.tab.pic[p];
    EXPECT_EQ(slot.kind, KIND_DELETED);
    EXPECT_EQ(slot.xu, 30);
    EXPECT_EQ(slot.yu, 40);
    EXPECT_EQ(slot.name, "LINESX");
    EXPECT_EQ(slot.ref, NO_REF);
}

TEST(LineBundles, UsesUnitOneWhateverTheReference) {
    // The low bits of the reference hold the unit counted from zero, so the 1 below means unit 2.
    // Unit 1 gives (0, 0) to (50, 0), since -196 + 246 is 50; unit 2 would have given the vertical
    // (0, 0) to (0, 50).
    Sheet s;
    // Two units of one line each: unit 1 horizontal, unit 2 vertical.
    s.put_part(1, {lib_line(-246, -111, -196, -111), lib_line(-246, -111, -246, -61)}, 2);
    s.part(1, 0, 0, "LINES", (3 << 6) | 1);  // asks for unit 2
    expand_line_bundles(s.run.parts, s.run.index);
    ASSERT_EQ(s.tab.pic_count, 2);
    EXPECT_EQ(seg(s.tab.pic[2]), (Segment{0, 0, 50, 0}));
}

// Three of the five elements of type 1 are lines, and all four of type 2, which makes the total of
// 7. The "Expanding" message comes once per bundle, the total once at the end.
TEST(LineBundles, CopiesOnlyLinesAndCountsAllBundlesOnce) {
    Sheet s;
    s.put_part(1, {lib_line(-246, -111, -236, -111), make(KIND_TEXT, -240, -100, 0, 0, "A"),
                   lib_line(-246, -101, -236, -101), make(KIND_PIN, -246, -91, -236, -91, "1"),
                   lib_line(-246, -91, -236, -91)});
    s.put_part(2, {lib_line(-246, -111, -246, -101), lib_line(-236, -111, -236, -101),
                   lib_line(-226, -111, -226, -101), lib_line(-216, -111, -216, -101)});
    s.add(make(KIND_LINE, 0, 0, 0, 50));
    s.part(1, 0, 0, "xLINES");
    s.part(2, 1000, 0, "LINES2");
    s.add(Element{});  // the empty slot after the page
    ASSERT_EQ(s.tab.pic_count, 4);
    expand_line_bundles(s.run.parts, s.run.index);
    EXPECT_EQ(s.out(), "Expanding nlines part\nExpanding nlines part\nAdded 7 lines\n");
    // The empty slot 4 counts as used and is not filled. The first bundle's lines take slots 5 to
    // 7 and the second's 8 to 11, in page order and then in library order.
    ASSERT_EQ(s.tab.pic_count, 11);
    EXPECT_EQ(seg(s.tab.pic[5]), (Segment{0, 0, 10, 0}));
    EXPECT_EQ(seg(s.tab.pic[6]), (Segment{0, 10, 10, 10}));
    EXPECT_EQ(seg(s.tab.pic[7]), (Segment{0, 20, 10, 20}));
    EXPECT_EQ(seg(s.tab.pic[8]), (Segment{1000, 0, 1000, 10}));
    EXPECT_EQ(seg(s.tab.pic[11]), (Segment{1030, 0, 1030, 10}));
    for (int i = 5; i <= 11; ++i) EXPECT_EQ(s.tab.pic[i].kind, KIND_LINE) << i;
}

// The match is on the unbroken, case-sensitive text "LINES" anywhere in the name, so "8LINES" and
// "LINESX" qualify and "LIN ES" does not.
TEST(LineBundles, OnlyNamesContainingUpperCaseLinesAreBundles) {
    struct Case {
        const char* name;
        bool bundle;
    };
    const Case cases[] = {{"8LINES", true}, {"LINESX", true}, {"LINES", true},
                          {"Lines", false}, {"LINE", false},  {"LIN ES", false}};
    for (const Case& c : cases) {
        Sheet s;
        s.put_part(1, {lib_line(-246, -111, -146, -111)});
        int p = s.part(1, 0, 0, c.name);
        expand_line_bundles(s.run.parts, s.run.index);
        SCOPED_TRACE(c.name);
        // KIND_PART + 1 is the kind of an instance of type 1, so a part that is no bundle is left
        // as it was.
        EXPECT_EQ(s.tab.pic[p].kind, c.bundle ? KIND_DELETED : KIND_PART + 1);
        EXPECT_EQ(s.tab.pic_count, c.bundle ? 2 : 1);
        // The total is printed even when no bundle was found.
        EXPECT_EQ(s.out(), c.bundle ? "Expanding nlines part\nAdded 1 lines\n" : "Added 0 lines\n");
    }
}

// Removal does not depend on having copied something: the slot is deleted although the body holds
// only a text.
TEST(LineBundles, ABundleWithoutLinesIsRemovedAndAddsNothing) {
    Sheet s;
    s.put_part(1, {make(KIND_TEXT, -240, -100, 0, 0, "A")});
    int p = s.part(1, 0, 0, "LINES");
    expand_line_bundles(s.run.parts, s.run.index);
    EXPECT_EQ(s.tab.pic[p].kind, KIND_DELETED);
    EXPECT_EQ(s.tab.pic_count, 1);
    EXPECT_EQ(s.out(), "Expanding nlines part\nAdded 0 lines\n");
}

// Slot 1999 is the last one filled. Boxes take the first 1996 slots and the two bundles 1997 and
// 1998, which leaves room for a single line.
TEST(LineBundles, DropsLinesThatDoNotFitThePageTable) {
    Sheet s;
    s.put_part(1, {lib_line(-246, -111, -146, -111), lib_line(-246, -101, -146, -101),
                   lib_line(-246, -91, -146, -91)});
    while (s.tab.pic_count < 1996) s.add(make(KIND_BOX, 0, 0, 10, 0));
    int first = s.part(1, 0, 0, "LINES");
    int second = s.part(1, 0, 100, "LINES");
    ASSERT_EQ(s.tab.pic_count, 1998);
    expand_line_bundles(s.run.parts, s.run.index);
    // The first bundle's first line takes the free slot; its other two lines and all three of the
    // second bundle are dropped without a message. Both bundles are still deleted, and the total
    // counts only the line that was stored.
    EXPECT_EQ(s.tab.pic_count, 1999);
    EXPECT_EQ(seg(s.tab.pic[1999]), (Segment{0, 0, 100, 0}));
    EXPECT_EQ(s.tab.pic[first].kind, KIND_DELETED);
    EXPECT_EQ(s.tab.pic[second].kind, KIND_DELETED);
    EXPECT_EQ(s.out(), "Expanding nlines part\nExpanding nlines part\nAdded 1 lines\n");
}

}  // namespace
}  // namespace pavo
