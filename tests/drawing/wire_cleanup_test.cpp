// SPDX-License-Identifier: MIT
#include "drawing/wire_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "pictext/picture_text.h"
#include "support/sheet.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using pavo::testing::make;
using pavo::testing::pin;
using pavo::testing::seg;
using pavo::testing::TablesRun;
using pavo::testing::TempDir;

// A page whose instances take no reference.
struct Sheet : pavo::testing::Sheet {
    int part(int k, int x, int y, std::string name, int attr = 0) {
        return pavo::testing::Sheet::part(k, x, y, std::move(name), 0, attr);
    }
};

// ---- load_page ----

TEST(LoadPage, ReadsThePageAndRunsTheThreePasses) {
    TempDir dir;
    dir.write("page.pic", build_picture(R"(
version 3
line 100 10 100 50
dot 100 50
line 101 50 101 90
line 0 0 2 1
line 0 0 30 30
text 300 300 "A"
line 200 200 260 200
dot 500 500
line 400 0 400 60
line 400 70 400 100
)"));
    Sheet s;
    s.lib_tables.power_pins[0] = "g=7";
    s.lib_tables.power_pin_count = 1;
    s.lib_tables.plist_count = 3;
    s.run.settings.page_file_name = dir.str() + "/page";
    load_page(s.run.parts, s.run.lookup, s.run.settings.page_file_name);
    EXPECT_EQ(s.out(),
              "Loaded 11 elements\n"
              "Found small line\n"
              "Removed 2 non-orthogonal or small lines\n"
              "Combined 1 connecting lines\n");
    EXPECT_EQ(s.tab.pic_count, 11);
    EXPECT_EQ(s.tab.pic_last, 11);
    EXPECT_EQ(s.tab.pic[11].kind, KIND_DELETED);
    EXPECT_EQ(seg(s.tab.pic[1]), (Segment{100, 10, 100, 90}));
    EXPECT_EQ(s.tab.pic[3].kind, KIND_DELETED);
    EXPECT_EQ(s.tab.pic[9].kind, KIND_LINE);
    EXPECT_EQ(s.tab.pic[10].kind, KIND_LINE);
    EXPECT_EQ(s.lib_tables.power_pin_count, 0);
    EXPECT_EQ(s.lib_tables.power_pins[0], "");
    EXPECT_EQ(s.lib_tables.plist_count, 0);
}

// ---- remove_bad_lines ----

TEST(RemoveBadLines, KeepsExactlyTheOrthogonalLinesOfSomeLength) {
    struct Case {
        int xu, yu, xv, yv;
        bool kept;
        bool small;
    };
    const Case cases[] = {
        {0, 0, 2, 1, false, true},  {0, 0, 2, 0, false, true},      {0, 0, 3, 3, false, false},
        {0, 0, 2, 50, true, false}, {0, 0, 50, 2, true, false},     {5, 9, 5, 12, true, false},
        {0, 0, 3, 2, true, false},  {10, 10, 60, 40, false, false}, {0, 0, -2, 3, true, false},
    };
    for (const Case& c : cases) {
        Sheet s;
        Element e = make(KIND_LINE, c.xu, c.yu, c.xv, c.yv);
        e.attr = 0x40;
        int slot = s.add(e);
        remove_bad_lines(s.run.page, s.run.console);
        SCOPED_TRACE(::testing::Message() << c.xu << "," << c.yu << "-" << c.xv << "," << c.yv);
        EXPECT_EQ(s.tab.pic[slot].kind, c.kept ? KIND_LINE : KIND_DELETED);
        EXPECT_EQ(s.tab.pic[slot].attr, c.kept ? 0x40 : 0);
        std::string expected = std::string(c.small ? "Found small line\n" : "") + "Removed " +
                               (c.kept ? "0" : "1") + " non-orthogonal or small lines\n";
        EXPECT_EQ(s.out(), expected);
    }
}

TEST(RemoveBadLines, CountsAllRemovalsAndLeavesOtherKindsAlone) {
    Sheet s;
    s.line(0, 0, 2, 1);
    int slanted_text = s.add(make(KIND_TEXT, 0, 0, 30, 30, "T"));
    s.line(0, 0, 3, 3);
    int good = s.line(0, 0, 0, 40);
    s.line(0, 0, 1, 1);
    int shape = s.add(make(KIND_BOX, 0, 0, 1, 1));
    remove_bad_lines(s.run.page, s.run.console);
    EXPECT_EQ(s.out(),
              "Found small line\nFound small line\nRemoved 3 non-orthogonal or small lines\n");
    EXPECT_EQ(s.tab.pic[slanted_text].kind, KIND_TEXT);
    EXPECT_EQ(s.tab.pic[shape].kind, KIND_BOX);
    EXPECT_EQ(s.tab.pic[good].kind, KIND_LINE);
}

// ---- add_pin_lines ----

// Part type 1: pin "1" placed at (x - 20, y)-(x, y), pin "2" at (x + 40, y)-(x + 60, y).
void put_two_pin_part(Sheet& s, int k) {
    s.put_part(k, {pin(-266, -111, -246, -111, "1"), pin(-206, -111, -186, -111, "2")});
}

TEST(AddPinLines, AddsTheTouchingPinAsALineAfterThePage) {
    Sheet s;
    put_two_pin_part(s, 1);
    s.part(1, 100, 50, "u");
    s.dot(160, 52);  // right end of pin 2
    s.line(160, 52, 160, 90);
    add_pin_lines(s.run.parts, s.run.lookup);
    ASSERT_EQ(s.tab.pic_count, 4);
    EXPECT_EQ(s.tab.pic_last, 4);
    const Element& added = s.tab.pic[4];
    EXPECT_EQ(added.kind, KIND_LINE);
    EXPECT_EQ(added.attr, 0);
    EXPECT_EQ(added.ref, 0);
    EXPECT_EQ(added.name, "");
    EXPECT_EQ(seg(added), (Segment{140, 50, 160, 50}));
    EXPECT_EQ(s.out(), "");
}

TEST(AddPinLines, PlacesThePinInTheInstanceOrientation) {
    struct Case {
        int attr;
        Segment placed;
    };
    // Pin 1 from library (-266,-111)-(-246,-111), instance at (100, 50).
    const Case cases[] = {{0, {80, 50, 100, 50}},
                          {1, {100, 30, 100, 50}},
                          {2, {120, 50, 100, 50}},
                          {3, {100, 70, 100, 50}}};
    for (const Case& c : cases) {
        Sheet s;
        put_two_pin_part(s, 1);
        s.part(1, 100, 50, "u", c.attr);
        s.dot(c.placed.xu, c.placed.yu);
        add_pin_lines(s.run.parts, s.run.lookup);
        SCOPED_TRACE(c.attr);
        ASSERT_EQ(s.tab.pic_count, 3);
        EXPECT_EQ(seg(s.tab.pic[3]), c.placed);
    }
}

TEST(AddPinLines, OneLinePerDotAlongTheFirstTouchingPinOfTheFirstPart) {
    Sheet s;
    // Part 1: a far pin first, then two pins that both reach (100, 50).
    s.put_part(1, {pin(-346, -111, -326, -111, "9"), pin(-266, -111, -246, -111, "1"),
                   pin(-246, -131, -246, -111, "2")});
    // Part 2: a vertical pin ending at its origin.
    s.put_part(2, {pin(-246, -151, -246, -111, "1")});
    s.part(2, 200, 200, "r");  // touches nothing
    s.part(1, 100, 50, "u");
    s.part(2, 100, 50, "r");
    s.dot(100, 50);
    s.dot(500, 500);  // touches no pin
    add_pin_lines(s.run.parts, s.run.lookup);
    ASSERT_EQ(s.tab.pic_count, 6);
    EXPECT_EQ(seg(s.tab.pic[6]), (Segment{80, 50, 100, 50}));
}

TEST(AddPinLines, SkipsPartsNamedExactlyGnd) {
    struct Case {
        const char* name;
        bool line_added;
    };
    const Case cases[] = {{"GND", false}, {"GND1", true}, {"AGND", true}, {"gnd", true}};
    for (const Case& c : cases) {
        Sheet s;
        put_two_pin_part(s, 1);
        s.part(1, 100, 50, c.name);
        s.dot(80, 50);
        add_pin_lines(s.run.parts, s.run.lookup);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.tab.pic_count, c.line_added ? 3 : 2);
    }
}

TEST(AddPinLines, NoDotsMeansNoLinesAndNoLookups) {
    Sheet s;
    s.run.settings.library_path = "/nonexistent/";
    s.part(0, 100, 50, "u:GATE");  // unresolved: a lookup would load it
    s.line(0, 0, 0, 40);
    add_pin_lines(s.run.parts, s.run.lookup);
    EXPECT_EQ(s.tab.pic_count, 2);
    EXPECT_EQ(s.tab.pic[1].kind, KIND_PART);
    EXPECT_EQ(s.out(), "");
}

TEST(AddPinLines, StopsAppendingAtTheLastPageSlot) {
    Sheet s;
    put_two_pin_part(s, 1);
    while (s.tab.pic_count < 1994) s.add(make(KIND_BOX, 0, 0, 10, 0));
    s.part(1, 100, 50, "u");
    s.dot(80, 50);
    s.dot(140, 50);
    s.dot(160, 50);
    ASSERT_EQ(s.tab.pic_count, PIC_SLOTS - 2);
    add_pin_lines(s.run.parts, s.run.lookup);
    EXPECT_EQ(s.tab.pic_count, PIC_SLOTS - 1);
    EXPECT_EQ(s.tab.pic_last, PIC_SLOTS - 1);
    EXPECT_EQ(seg(s.tab.pic[PIC_SLOTS - 1]), (Segment{80, 50, 100, 50}));
}

// ---- combine_lines ----

struct Combined {
    std::vector<Element> slots;  // slots 1..pic_count after the pass
    std::string out;
};

Combined combine(const std::vector<Element>& page) {
    Sheet s;
    for (const Element& e : page) s.add(e);
    combine_lines(s.run.page, s.run.lookup, s.run.console);
    Combined c;
    c.slots.assign(s.tab.pic.begin() + 1, s.tab.pic.begin() + 1 + s.tab.pic_count);
    c.out = s.out();
    return c;
}

Element ln(int xu, int yu, int xv, int yv) {
    return make(KIND_LINE, xu, yu, xv, yv);
}
Element dt(int x, int y) {
    return make(KIND_DOT, x, y, 0, 0);
}
Element gap() {
    return Element{};
}

TEST(CombineLines, VerticalPiecesThroughADotBecomeOneLine) {
    // Slot 5 and slot 9, drawn in either direction.
    for (bool reversed : {false, true}) {
        Element upper = reversed ? ln(100, 50, 100, 10) : ln(100, 10, 100, 50);
        Element lower = reversed ? ln(101, 90, 101, 50) : ln(101, 50, 101, 90);
        Combined c = combine({gap(), gap(), gap(), gap(), upper, dt(100, 50), gap(), gap(), lower});
        SCOPED_TRACE(reversed);
        EXPECT_EQ(seg(c.slots[4]), (Segment{100, 10, 100, 90}));
        EXPECT_EQ(c.slots[4].kind, KIND_LINE);
        EXPECT_EQ(c.slots[8].kind, KIND_DELETED);
        EXPECT_EQ(c.out, "Combined 1 connecting lines\n");
    }
}

TEST(CombineLines, HorizontalPiecesKeepTheVisitedLinesY) {
    Combined c = combine({ln(50, 100, 0, 100), dt(50, 101), ln(90, 102, 50, 102)});
    EXPECT_EQ(seg(c.slots[0]), (Segment{0, 100, 90, 100}));
    EXPECT_EQ(c.slots[2].kind, KIND_DELETED);
    EXPECT_EQ(c.out, "Combined 1 connecting lines\n");
}

TEST(CombineLines, VerticalAndHorizontalAtADotAreKept) {
    Combined c = combine({ln(100, 10, 100, 50), ln(100, 50, 160, 50), dt(100, 50)});
    EXPECT_EQ(seg(c.slots[0]), (Segment{100, 10, 100, 50}));
    EXPECT_EQ(seg(c.slots[1]), (Segment{100, 50, 160, 50}));
    EXPECT_EQ(c.slots[1].kind, KIND_LINE);
    EXPECT_EQ(c.out, "Combined 0 connecting lines\n");
}

TEST(CombineLines, PiecesThatMeetWithoutADotAreKept) {
    Combined c = combine({ln(0, 0, 0, 10), ln(0, 10, 0, 20), dt(40, 10)});
    EXPECT_EQ(c.slots[1].kind, KIND_LINE);
    EXPECT_EQ(c.out, "Combined 0 connecting lines\n");
}

TEST(CombineLines, ThreePiecesThroughTwoDots) {
    Combined c =
        combine({ln(0, 0, 0, 10), ln(0, 10, 0, 20), ln(0, 20, 0, 30), dt(0, 10), dt(0, 20)});
    EXPECT_EQ(seg(c.slots[0]), (Segment{0, 0, 0, 30}));
    EXPECT_EQ(c.slots[1].kind, KIND_DELETED);
    EXPECT_EQ(c.slots[2].kind, KIND_DELETED);
    EXPECT_EQ(c.out, "Combined 2 connecting lines\n");
}

TEST(CombineLines, ThreeLinesThroughOneDotLeaveTheThird) {
    Combined c = combine({ln(10, 0, 10, 20), ln(11, 10, 11, 40), ln(12, 12, 12, 30), dt(11, 15)});
    EXPECT_EQ(c.slots[0].kind, KIND_DELETED);
    EXPECT_EQ(c.slots[1].kind, KIND_DELETED);
    EXPECT_EQ(c.slots[2].kind, KIND_LINE);
    EXPECT_EQ(seg(c.slots[2]), (Segment{12, 0, 12, 40}));
    EXPECT_EQ(c.out, "Combined 2 connecting lines\n");
}

TEST(CombineLines, TheLineAddedAlongAPinIsCombinedToo) {
    Sheet s;
    put_two_pin_part(s, 1);
    int wire = s.line(200, 50, 160, 50);
    s.part(1, 100, 50, "u");
    s.dot(160, 50);
    add_pin_lines(s.run.parts, s.run.lookup);
    ASSERT_EQ(s.tab.pic_count, 4);
    combine_lines(s.run.page, s.run.lookup, s.run.console);
    EXPECT_EQ(seg(s.tab.pic[wire]), (Segment{140, 50, 200, 50}));
    EXPECT_EQ(s.tab.pic[4].kind, KIND_DELETED);
    EXPECT_EQ(s.out(), "Combined 1 connecting lines\n");
}

// A full page followed by a page whose file is missing: the missing page keeps
// the previous count, and the empty slot after it must still be a slot of the
// page table, or every scan of the page reads past its end.
TEST(MissingPageAfterAFullPage, StaysInsideThePageTable) {
    TempDir dir;
    std::string source = "count 1990\n";
    for (int i = 1; i <= 1990; ++i) source += "text " + std::to_string(i) + " 0 \"T\"\n";
    dir.write("fullp1.pic", build_picture(source));

    TablesRun r;
    PageTable& t = r.run.page;
    r.run.settings.page_file_name = dir.str() + "/fullp1";
    load_page(r.run.parts, r.run.lookup, r.run.settings.page_file_name);
    ASSERT_EQ(t.pic_count, 1991);
    // The page pass labels unnamed nets until the table is full.
    while (append_pic_element(r.run.page, make(KIND_TEXT, 0, 0, 0, 0, "def")))
        t.pic_count = t.pic_last;
    ASSERT_EQ(t.pic_count, PIC_SLOTS - 1);

    r.t.console.output.clear();
    r.run.settings.page_file_name = dir.str() + "/fullp2";
    load_page(r.run.parts, r.run.lookup, r.run.settings.page_file_name);
    EXPECT_EQ(r.out(), "Can't open this file:" + dir.str() +
                           "/fullp2\n"
                           "Loaded 2000 elements\n"
                           "Removed 0 non-orthogonal or small lines\n"
                           "Combined 0 connecting lines\n");
    EXPECT_LE(t.pic_count, PIC_SLOTS - 1);
    EXPECT_LE(t.pic_last, PIC_SLOTS - 1);
    for (int i = 0; i < PIC_SLOTS; ++i) EXPECT_EQ(t.pic[i].kind, KIND_DELETED) << i;
}

}  // namespace
}  // namespace pavo
