// SPDX-License-Identifier: MIT
#include "trace/follower.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "model/strings.h"
#include "support/sheet.h"
#include "trace/connectors.h"
#include "trace/pin_names.h"

namespace pavo {
namespace {

using pavo::testing::make;

constexpr int PIN_1 = 2;  // lib slots of part type 1's pins
constexpr int PIN_2 = 3;

// A page built slot by slot. Part type 1 has pin "1" placed at (x - 20, y)-(x, y)
// and pin "2" at (x + 40, y)-(x + 60, y).
struct Sheet : pavo::testing::Sheet {
    FollowState& f = t.run->follow;

    Sheet() {
        put_part(1, {make(KIND_PIN, -266, -111, -246, -111, "1"),
                     make(KIND_PIN, -206, -111, -186, -111, "2")});
        put_part(2, {});
    }
    // An instance numbered `number`.
    int part(int k, int x, int y, std::string name, int number) {
        return pavo::testing::Sheet::part(k, x, y, std::move(name), number << 6);
    }
    // Sets up the trace state as the page pass does and follows from pin p of
    // instance e.
    void trace(int e, int p) {
        const Element& inst = tab.pic[e];
        f = FollowState{};
        f.current_line =
            place_segment(Placement{inst.xu, inst.yu}, lib_tables.lib[p], inst.word_orientation());
        f.start_pin = format("%s%d-%s", inst.name.c_str(), inst.ref >> 6,
                             pin_name(run.parts, p, inst.pin_number_bit()).c_str());
        follow_net(run.tracer);
    }
};

TEST(FollowNet, WiresJoinEndToEndOverlappingOrThroughADot) {
    struct Case {
        const char* what;
        std::vector<Segment> lines;
        std::vector<Point> dots;
        const char* terminal;
    };
    // From u1 pin 2, which ends at (160, 100); u2 pin 1 starts at (280, 100),
    // u3 pin 1 at (280, 200).
    const Case cases[] = {
        {"ends within 3", {{160, 100, 200, 100}, {203, 103, 280, 103}}, {}, "u2-1,"},
        {"ends 4 apart", {{160, 100, 200, 100}, {204, 100, 280, 100}}, {}, ""},
        {"collinear overlap", {{160, 100, 220, 100}, {210, 101, 280, 101}}, {}, "u2-1,"},
        {"T without dot",
         {{160, 100, 220, 100}, {200, 100, 200, 200}, {200, 200, 280, 200}},
         {},
         ""},
        {"T with dot",
         {{160, 100, 220, 100}, {200, 100, 200, 200}, {200, 200, 280, 200}},
         {{200, 100}},
         "u3-1,"},
        {"T with dot beside the stub",
         {{160, 100, 220, 100}, {200, 100, 200, 200}, {200, 200, 280, 200}},
         {{210, 100}},
         ""},
    };
    for (const Case& c : cases) {
        Sheet s;
        int u1 = s.part(1, 100, 100, "u", 1);
        s.part(1, 300, 100, "u", 2);
        s.part(1, 300, 200, "u", 3);
        for (const Segment& l : c.lines) s.line(l.xu, l.yu, l.xv, l.yv);
        for (const Point& d : c.dots) s.dot(d.x, d.y);
        s.trace(u1, PIN_2);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.f.terminal_item, c.terminal);
        EXPECT_EQ(s.f.pins_found, c.terminal[0] != 0 ? 1 : 0);
        EXPECT_EQ(s.f.net_named, 0);
        EXPECT_EQ(s.f.follow_top, 0);
    }
}

TEST(FollowNet, TextsNameTheNet) {
    struct Case {
        const char* what;
        Element text;
        const char* name;  // nullptr: no name
        const char* terminal;
    };
    Element label = make(KIND_TEXT, 0, 0, 290, 100, "def7");
    label.ref = DEF_NET_MARK;
    const Case cases[] = {
        {"on the start pin", make(KIND_TEXT, 150, 103, 0, 0, "CLK"), "CLK", ""},
        {"on the wire", make(KIND_TEXT, 240, 108, 0, 0, "W"), "W", "u2-1,"},
        {"on the reached pin only", make(KIND_TEXT, 290, 95, 0, 0, "DATA"), "DATA", "u2-1,"},
        {"added label by its second point", label, "def7", "u2-1,"},
        {"plain text by its second point", make(KIND_TEXT, 0, 0, 290, 100, "X"), nullptr, "u2-1,"},
        {"beside the reached pin", make(KIND_TEXT, 302, 100, 0, 0, "Y"), nullptr, "u2-1,"},
    };
    for (const Case& c : cases) {
        Sheet s;
        int u1 = s.part(1, 100, 100, "u", 1);
        s.part(1, 300, 100, "u", 2);
        s.line(160, 100, 200, 100);
        s.line(203, 103, 280, 103);
        int slot = s.add(c.text);
        s.trace(u1, PIN_2);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.f.terminal_item, c.terminal);
        if (c.name != nullptr) {
            EXPECT_EQ(s.f.net_named, 1);
            EXPECT_EQ(s.f.net_name, c.name);
            EXPECT_EQ(s.f.net_name_slot, slot);
        } else {
            EXPECT_EQ(s.f.net_named, 0);
            EXPECT_EQ(s.f.net_name, "");
        }
        EXPECT_EQ(s.f.follow_top, 0);
    }
}

TEST(FollowNet, GroundSymbolsNameTheNetByTheirAnchor) {
    struct Case {
        const char* name;
        int x, y;
        const char* net;
        const char* terminal;
    };
    // The wire runs (160,100)-(280,103); a part-1 instance at (300, 103) has its
    // pin 1 on the wire's end.
    const Case cases[] = {
        {"AGND", 240, 103, "AGND", ""},           // anchor on the wire
        {"AGND", 300, 103, nullptr, "AGND0-1,"},  // examined for pins
        {"GND", 240, 103, "GND", ""},
        {"GND", 300, 103, nullptr, ""},  // never examined for pins
        {"GNDX", 300, 103, nullptr, "GNDX0-1,"},
    };
    for (const Case& c : cases) {
        Sheet s;
        int u1 = s.part(1, 100, 100, "u", 1);
        s.line(160, 100, 200, 100);
        s.line(203, 103, 280, 103);
        s.part(1, c.x, c.y, c.name, 0);
        s.trace(u1, PIN_2);
        SCOPED_TRACE(::testing::Message() << c.name << " at " << c.x);
        EXPECT_EQ(s.f.net_named, c.net != nullptr ? 1 : 0);
        EXPECT_EQ(s.f.net_name, c.net != nullptr ? c.net : "");
        EXPECT_EQ(s.f.terminal_item, c.terminal);
    }
}

TEST(FollowNet, ReachingOnlyTheStartPinClearsTheItem) {
    Sheet s;
    int u1 = s.part(1, 100, 100, "u", 1);
    s.line(160, 100, 200, 100);
    s.trace(u1, PIN_2);
    EXPECT_EQ(s.f.start_pin, "u1-2,");
    EXPECT_EQ(s.f.terminal_item, "");
    EXPECT_EQ(s.f.first_terminal, "");
    EXPECT_EQ(s.f.pins_found, 0);
}

TEST(FollowNet, APinLyingExactlyOnTheFollowedLineIsNotCounted) {
    Sheet s;
    int u1 = s.part(1, 100, 100, "u", 1);
    s.part(1, 160, 100, "u", 2);  // its pin 1 is u1's pin 2
    s.trace(u1, PIN_2);
    EXPECT_EQ(s.f.terminal_item, "u2-1,");
    EXPECT_EQ(s.f.pins_found, 0);
    EXPECT_EQ(s.f.first_terminal, "");
    EXPECT_EQ(s.f.follow_top, 0);
}

TEST(FollowNet, ThreeLineEndsAtOnePoint) {
    // Three lines meet at (280, 100), fed by a wire from u1 pin 2.
    struct Case {
        const char* what;
        bool pin_there;
        bool text_there;
    };
    const Case cases[] = {
        {"pin at the point: repeats stop it", true, false},
        {"named: traced normally", false, true},
        {"nothing: net error", false, false},
    };
    for (const Case& c : cases) {
        Sheet s;
        int u1 = s.part(1, 100, 100, "u", 1);
        if (c.pin_there) s.part(1, 300, 100, "u", 2);
        s.line(160, 100, 230, 100);
        s.line(280, 100, 280, 50);
        s.line(280, 100, 280, 150);
        s.line(280, 100, 230, 100);
        if (c.text_there) s.text(282, 60, "LOOP");
        SCOPED_TRACE(c.what);
        if (!c.pin_there && !c.text_there) {
            try {
                s.trace(u1, PIN_2);
                ADD_FAILURE() << "the run did not end";
            } catch (const platform::RunEnd& end) {
                EXPECT_EQ(end.status, EXIT_FATAL);
            }
            EXPECT_EQ(s.out(),
                      "Net error----check schematic near pin u1-2, for error:\n"
                      "   a) no connector dot at line junction\n"
                      "   b) break in line\n"
                      "   c) line too small (less than 2 screen pixels)\n"
                      "You may want to re-draw this net!\n");
            continue;
        }
        s.trace(u1, PIN_2);
        EXPECT_EQ(s.out(), "");
        EXPECT_EQ(s.f.follow_top, 0);
        if (c.pin_there) {
            EXPECT_EQ(s.f.terminal_item, "u2-1,");
            EXPECT_EQ(s.f.pins_found, 1);
            EXPECT_GT(s.f.terminal_repeats, REPEAT_LIMIT);
            EXPECT_EQ(s.f.net_named, 0);
        } else {
            EXPECT_EQ(s.f.net_name, "LOOP");
        }
    }
}

TEST(FollowNet, AClosedUnnamedLoopEndsTheRun) {
    // A wire from u1 pin 2 meets a square loop at a dot on its left side.
    Sheet s;
    int u1 = s.part(1, 100, 100, "u", 1);
    s.line(160, 100, 225, 100);
    s.dot(225, 100);
    s.line(225, 50, 225, 150);
    s.line(225, 150, 300, 150);
    s.line(300, 150, 300, 50);
    s.line(300, 50, 225, 50);
    int status = -1;
    try {
        s.trace(u1, PIN_2);
    } catch (const platform::RunEnd& end) {
        status = end.status;
    }
    EXPECT_EQ(status, EXIT_FATAL);
    EXPECT_TRUE(s.out().starts_with("Net error----check schematic near pin u1-2, for error:\n"));
    EXPECT_EQ(s.t.console.key_waits, 0);
}

TEST(FollowNet, AnUnusedDotInsideAReachedPinAddsThePinAsALine) {
    struct Case {
        int x, y;
        bool adds;
    };
    // u2 pin 1 runs (280, 100)-(300, 100).
    const Case cases[] = {{290, 100, true}, {283, 100, false}, {284, 100, true}, {297, 97, false},
                          {283, 104, true}, {302, 100, false}, {290, 106, false}};
    for (const Case& c : cases) {
        Sheet s;
        int u1 = s.part(1, 100, 100, "u", 1);
        s.part(1, 300, 100, "u", 2);
        s.line(160, 100, 200, 100);
        s.line(203, 100, 280, 100);
        int d = s.dot(c.x, c.y);
        s.add(Element{});
        s.trace(u1, PIN_2);
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(s.f.terminal_item, "u2-1,");
        if (!c.adds) {
            EXPECT_EQ(s.out(), "");
            EXPECT_EQ(s.tab.pic_count, 6);
            EXPECT_EQ(s.tab.pic[d].xv, 0);
            continue;
        }
        EXPECT_EQ(s.out(), "adding line 7 at terminal: u2-1,\n");
        ASSERT_EQ(s.tab.pic_count, 7);
        EXPECT_EQ(s.tab.pic_last, 7);
        const Element& added = s.tab.pic[7];
        EXPECT_EQ(added.kind, KIND_LINE);
        EXPECT_EQ(added.attr, 0);
        EXPECT_EQ((Segment{added.xu, added.yu, added.xv, added.yv}), (Segment{280, 100, 300, 100}));
        EXPECT_EQ(s.tab.pic[d].xv, 1);
        // The dot is used once: the next trace adds nothing.
        s.t.console.output.clear();
        s.trace(u1, PIN_2);
        EXPECT_EQ(s.out(), "");
        EXPECT_EQ(s.tab.pic_count, 7);
    }
}

TEST(FollowNet, NoPinLineIsAppendedToAFullPage) {
    Sheet s;
    int u1 = s.part(1, 100, 100, "u", 1);
    s.part(1, 300, 100, "u", 2);
    s.line(160, 100, 280, 100);
    int d = s.dot(290, 100);
    while (s.tab.pic_count < PIC_SLOTS - 1) s.add(Element{});
    s.trace(u1, PIN_2);
    EXPECT_EQ(s.f.terminal_item, "u2-1,");
    EXPECT_EQ(s.tab.pic_count, PIC_SLOTS - 1);
    EXPECT_EQ(s.out(), "");
    EXPECT_EQ(s.tab.pic[d].xv, 0);
}

TEST(FollowStack, HoldsTwentyEightFramesAndRestoresThem) {
    Sheet s;
    s.f.start_pin = "u9-3,";
    for (int i = 0; i < 28; ++i) {
        s.f.scan_index = w16(i);
        s.f.current_line = {w16(i), 1, 2, 3};
        s.f.current_line_index = w16(100 + i);
        s.f.previous_line_index = w16(200 + i);
        follow_push(s.run.tracer);
    }
    EXPECT_EQ(s.f.follow_top, 196);
    for (int i = 27; i >= 0; --i) {
        follow_pop(s.run.tracer);
        EXPECT_EQ(s.f.scan_index, i);
        EXPECT_EQ(s.f.current_line, (Segment{w16(i), 1, 2, 3}));
        EXPECT_EQ(s.f.current_line_index, 100 + i);
        EXPECT_EQ(s.f.previous_line_index, 200 + i);
    }
    EXPECT_EQ(s.f.follow_top, 0);
    EXPECT_EQ(s.out(), "");
}

TEST(FollowStack, TheTwentyNinthPushEndsTheRun) {
    Sheet s;
    s.f.start_pin = "u9-3,";
    for (int i = 0; i < 28; ++i) follow_push(s.run.tracer);
    try {
        follow_push(s.run.tracer);
        ADD_FAILURE() << "the run did not end";
    } catch (const platform::RunEnd& end) {
        EXPECT_EQ(end.status, EXIT_FATAL);
    }
    EXPECT_TRUE(s.out().starts_with("Net error----check schematic near pin u9-3, for error:\n"));
    EXPECT_EQ(s.t.console.key_waits, 0);
}

TEST(FollowStack, PopOnAnEmptyStackEndsTheRun) {
    Sheet s;
    try {
        follow_pop(s.run.tracer);
        ADD_FAILURE() << "the run did not end";
    } catch (const platform::RunEnd& end) {
        EXPECT_EQ(end.status, EXIT_FATAL);
    }
    EXPECT_EQ(s.out(), "Stack underflow\n");
}

// The wire follower's touch tests at their bounds, the orientation each
// trace step takes.
TEST(LinesTouch, EndsPerpendicularsAndParallels) {
    struct Case {
        Segment k;
        bool touch;
    };
    // Against the horizontal line (160,100)-(280,100).
    const Case cases[] = {
        {{283, 103, 283, 200}, true},   // end within 3 of an end
        {{284, 100, 300, 100}, false},  // 4 beyond the end
        {{220, 100, 220, 200}, false},  // ends on the middle: needs a dot
        {{221, 100, 222, 200}, false},  // x extent 1 still counts as vertical
        {{220, 100, 222, 200}, true},   // x extent 2 is not vertical: its end lies on the line
        {{200, 103, 300, 103}, true},   // parallel, its end inside the widened box
        {{200, 104, 300, 104}, false},
    };
    for (const Case& c : cases) {
        testing::Sheet s;
        int k = s.line(c.k.xu, c.k.yu, c.k.xv, c.k.yv);
        SCOPED_TRACE(::testing::Message()
                     << c.k.xu << "," << c.k.yu << "-" << c.k.xv << "," << c.k.yv);
        EXPECT_EQ(lines_touch(s.run.page, k, {160, 100, 280, 100}), c.touch);
    }
}

TEST(FindDotLine, StrictAndInclusiveBounds) {
    struct Case {
        Segment given;
        Segment k;
        Point dot;
        bool found;
    };
    const Segment h{160, 100, 280, 100};
    const Segment v{220, 100, 220, 200};
    const Case cases[] = {
        // Given line horizontal: x inclusive around line k, y strict.
        {h, {220, 100, 220, 200}, {217, 100}, true},
        {h, {220, 100, 220, 200}, {216, 100}, false},
        {h, {220, 100, 220, 200}, {223, 100}, true},
        {h, {220, 102, 220, 200}, {220, 100}, true},
        {h, {220, 102, 220, 200}, {220, 99}, false},
        {h, {220, 100, 220, 200}, {220, 103}, false},  // not strictly inside the given box
        {h, {157, 100, 157, 200}, {157, 100}, false},
        {h, {158, 100, 158, 200}, {158, 100}, true},
        // Given line vertical: both strict around line k.
        {v, {221, 150, 280, 150}, {219, 150}, true},
        {v, {221, 150, 280, 150}, {218, 150}, false},
        {v, {160, 152, 280, 152}, {220, 154}, true},
        {v, {160, 152, 280, 152}, {220, 155}, false},
        // Line k parallel to the given line.
        {h, {160, 100, 280, 100}, {220, 100}, false},
    };
    for (const Case& c : cases) {
        testing::Sheet s;
        int k = s.line(c.k.xu, c.k.yu, c.k.xv, c.k.yv);
        SCOPED_TRACE(::testing::Message()
                     << "dot " << c.dot.x << "," << c.dot.y << " line " << c.k.xu << "," << c.k.yu
                     << "-" << c.k.xv << "," << c.k.yv);
        EXPECT_EQ(find_dot_line(s.run.lookup, c.dot.x, c.dot.y, c.given), c.found ? k : 0);
    }
}

// A part whose attr byte is 128 or more: the follower takes the orientation
// from the signed kind-and-attribute word, the connector test from attr & 3.
TEST(Orientation, FollowerUsesTheWordAndConnectorsTheAttrBits) {
    // attr 0x81 on kind 101: the word gives orientation 2, attr & 3 gives 1.
    testing::Sheet s;
    s.put_part(1, {make(KIND_PIN, -266, -111, -246, -111, "1")});
    s.part(1, 100, 100, "u", 1 << 6);
    const int far = s.part(1, 300, 100, "u", 2 << 6, 0x81);
    ASSERT_EQ(s.tab.pic[far].word_orientation(), 2);
    s.line(100, 100, 320, 100);
    FollowState& f = s.run.follow;
    f.current_line = place_segment(Placement{100, 100}, s.lib_tables.lib[2], 0);
    f.start_pin = "u1-1,";
    follow_net(s.run.tracer);
    // Placed in orientation 2 the pin runs (300,100)-(320,100); in orientation 1
    // it would run (300,80)-(300,100) and not be reached.
    EXPECT_EQ(f.terminal_item, "u2-1,");
    const Segment& placed = s.run.record.terminal_pin.placed;
    EXPECT_EQ(std::min(placed.xu, placed.xv), 300);
    EXPECT_EQ(std::max(placed.xu, placed.xv), 320);
    EXPECT_EQ(placed.yu, 100);

    // A connector probe at (300,90) lies on the pin placed in orientation 1
    // only: (298,90) is within 5 of x 300 and inside 79..101 in y.
    EXPECT_EQ(connector_on_part(s.run.parts, 300, 90, far), 1);
}

TEST(FindTerminal, ADotNearAPinEndAddsNoLine) {
    struct Case {
        int dot_x;
        bool added;
    };
    // The reached pin runs (280,100)-(300,100); a dot closer than 4 to either
    // end in both x and y does not count.
    const Case cases[] = {{283, false}, {284, true}, {296, true}, {297, false}};
    for (const Case& c : cases) {
        testing::Sheet s;
        s.put_part(1, {make(KIND_PIN, -266, -111, -246, -111, "1"),
                       make(KIND_PIN, -206, -111, -186, -111, "2")});
        s.part(1, 100, 100, "u", 1 << 6);
        s.part(1, 300, 100, "u", 2 << 6);
        s.line(160, 100, 280, 100);
        const int dot = s.dot(c.dot_x, 100);
        FollowState& f = s.run.follow;
        f.current_line = place_segment(Placement{100, 100}, s.lib_tables.lib[3], 0);
        f.start_pin = "u1-2,";
        const int before = s.tab.pic_count;
        follow_net(s.run.tracer);
        SCOPED_TRACE(c.dot_x);
        EXPECT_EQ(f.terminal_item, "u2-1,");
        EXPECT_EQ(s.tab.pic_count, c.added ? before + 1 : before);
        EXPECT_EQ(s.tab.pic[dot].xv, c.added ? 1 : 0);
        EXPECT_EQ(s.out(), c.added ? "adding line 5 at terminal: u2-1,\n" : "");
    }
}

}  // namespace
}  // namespace pavo
