// SPDX-License-Identifier: MIT
// Boundary checks of the wire follower's touch tests, the orientation each
// trace step takes, and how the page pass files what the traces find.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "support/design.h"
#include "support/sheet.h"
#include "trace/connectors.h"
#include "trace/follower.h"

namespace pavo {
namespace {

using pavo::testing::make;
using pavo::testing::Sheet;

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
        Sheet s;
        int k = s.line(c.k.xu, c.k.yu, c.k.xv, c.k.yv);
        SCOPED_TRACE(::testing::Message()
                     << c.k.xu << "," << c.k.yu << "-" << c.k.xv << "," << c.k.yv);
        EXPECT_EQ(lines_touch(s.run.tables, k, {160, 100, 280, 100}), c.touch);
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
        Sheet s;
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
    Sheet s;
    s.put_part(1, {make(KIND_PIN, -266, -111, -246, -111, "1")});
    s.part(1, 100, 100, "u", 1 << 6);
    const int far = s.part(1, 300, 100, "u", 2 << 6, 0x81);
    ASSERT_EQ(s.tab.pic[far].word_orientation(), 2);
    s.line(100, 100, 320, 100);
    FollowState& f = s.run.follow;
    f.current_line = place_segment(Placement{100, 100}, s.tab.lib[2], 0);
    f.start_pin = "u1-1,";
    follow_net(s.run.tracer);
    // Placed in orientation 2 the pin runs (300,100)-(320,100); in orientation 1
    // it would run (300,80)-(300,100) and not be reached.
    EXPECT_EQ(f.terminal_item, "u2-1,");
    const Segment& placed = s.run.record.terminal.pin_placed;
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
        Sheet s;
        s.put_part(1, {make(KIND_PIN, -266, -111, -246, -111, "1"),
                       make(KIND_PIN, -206, -111, -186, -111, "2")});
        s.part(1, 100, 100, "u", 1 << 6);
        s.part(1, 300, 100, "u", 2 << 6);
        s.line(160, 100, 280, 100);
        const int dot = s.dot(c.dot_x, 100);
        FollowState& f = s.run.follow;
        f.current_line = place_segment(Placement{100, 100}, s.tab.lib[3], 0);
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

// Whole runs: what the page pass files for each trace.
TEST(PagePassTraces, DefaultNamesAndLabels) {
    struct Case {
        const char* what;
        const char* page;
        std::vector<std::string> body;
    };
    using testing::Design;
    const Case cases[] = {
        {"three pins on one unlabelled wiring share one default net",
         R"(
part 100 100 768 "u:GATE"
part 300 100 832 "u:GATE"
part 300 200 896 "u:GATE"
line 160 100 280 100
line 220 100 220 200
line 220 200 280 200
dot 220 100
)",
         {"def0----u12-4,u13-1,u14-1", "GROUND----u12-7,u13-7,u14-7"}},
        {"an unconnected pin uses no default number",
         R"(
part 100 100 768 "u:GATE"
part 300 100 832 "u:GATE"
part 100 300 896 "u:GATE"
part 300 300 960 "u:GATE"
line 160 100 280 100
line 160 300 280 300
)",
         {"def0----u12-4,u13-1", "def1----u14-4,u15-1", "GROUND----u12-7,u13-7,u14-7,u15-7"}},
        {"a drawn text def0 joins the default net",
         R"(
part 100 100 768 "u:GATE"
part 300 100 832 "u:GATE"
part 100 300 896 "u:GATE"
line 160 100 280 100
line 40 300 80 300
text 50 300 "def0"
)",
         {"def0----u12-4,u13-1,u14-1", "GROUND----u12-7,u13-7,u14-7"}},
        {"a labelled wire reaching no pin still files the pin",
         R"(
part 100 100 768 "u:GATE"
line 160 100 200 100
text 180 100 "LONE"
)",
         {"LONE----u12-4", "GROUND----u12-7"}},
    };
    for (const Case& c : cases) {
        Design d;
        d.part("GATE", testing::GATE_PART);
        d.page("demo", c.page);
        testing::DesignRun r = d.run("demo");
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.net_body(), c.body);
    }
}

}  // namespace
}  // namespace pavo
