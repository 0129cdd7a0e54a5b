// SPDX-License-Identifier: MIT
#include "trace/connectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "support/sheet.h"
#include "trace/follower.h"

namespace pavo {
namespace {

using pavo::testing::make;

constexpr int CX = 200;
constexpr int CY = 100;
const char* const NO_PIN_NO = "Can't find pin no. for connector on page 3";
const char* const UNATTACHED = "Unattached connector found on page 3";

// A page with part type 1 (pin "1" placed at (x - 20, y)-(x, y)) in the library.
struct Sheet : pavo::testing::Sheet {
    Sheet() {
        run.settings.current_page = 3;
        put_part(1, {make(KIND_PIN, -266, -111, -246, -111, "1")});
    }
    int conn() { return add(make(KIND_PART, CX, CY, 0, 0, "CONN")); }
    std::vector<std::string> errors() const {
        return {run.errors.error_list.begin(),
                run.errors.error_list.begin() + run.errors.error_count};
    }
};

// Wires that attach at the left probe (cx - 2) or at the right probe (cx + 20).
const Segment LEFT_WIRE{150, CY, CX - 2, CY};
const Segment RIGHT_WIRE{CX + 20, CY, 260, CY};

TEST(AttachConnector, TakesTheTextOnTheSideAwayFromTheWire) {
    struct Case {
        const char* what;
        Segment wire;
        int x, y;
        bool taken;
    };
    const Case cases[] = {
        {"left: right of cx + 12", LEFT_WIRE, CX + 13, CY + 3, true},
        {"left: at cx + 12", LEFT_WIRE, CX + 12, CY, false},
        {"left: between cx and cx + 12", LEFT_WIRE, CX + 5, CY, false},
        {"left: on the wire side", LEFT_WIRE, CX - 15, CY, false},
        {"left: one beyond the span", LEFT_WIRE, CX + 31, CY, true},
        {"left: two beyond the span", LEFT_WIRE, CX + 32, CY, false},
        {"left: five below", LEFT_WIRE, CX + 20, CY + 5, true},
        {"left: six above", LEFT_WIRE, CX + 20, CY - 6, false},
        {"right: left of cx", RIGHT_WIRE, CX - 1, CY, true},
        {"right: at cx", RIGHT_WIRE, CX, CY, false},
        {"right: between cx and cx + 12", RIGHT_WIRE, CX + 6, CY, false},
        {"right: on the wire side", RIGHT_WIRE, CX + 25, CY, false},
        {"right: one beyond the span", RIGHT_WIRE, CX - 31, CY - 5, true},
    };
    for (const Case& c : cases) {
        Sheet s;
        s.add(make(KIND_LINE, c.wire.xu, c.wire.yu, c.wire.xv, c.wire.yv));
        int e = s.conn();
        int text = s.text(c.x, c.y, "DATA");
        attach_connector(s.run.tracer, e);
        SCOPED_TRACE(c.what);
        if (c.taken) {
            EXPECT_EQ(s.run.follow.start_pin, "DATA,");
            EXPECT_EQ(s.tab.pic[text].kind, KIND_DELETED);
            EXPECT_EQ(s.tab.pic[text].attr, 0);
            EXPECT_EQ(s.tab.pic[text].name, "");
            EXPECT_TRUE(s.errors().empty());
        } else {
            EXPECT_EQ(s.run.follow.start_pin, "");
            EXPECT_EQ(s.tab.pic[text].kind, KIND_TEXT);
            EXPECT_EQ(s.tab.pic[text].name, "DATA");
            EXPECT_EQ(s.errors(), std::vector<std::string>{NO_PIN_NO});
        }
    }
}

TEST(AttachConnector, AttachesToAPartPinAtEitherProbe) {
    struct Case {
        int part_x;
        int text_x;
    };
    // A pin ending at the left probe, then one starting at the right probe.
    const Case cases[] = {{CX - 2, CX + 20}, {CX + 40, CX - 20}};
    for (const Case& c : cases) {
        Sheet s;
        s.add(make(KIND_PART + 1, c.part_x, CY, 0, 0, "u"));
        int e = s.conn();
        s.text(CX + 20 == c.text_x ? CX - 20 : CX + 20, CY, "WRONG");
        s.text(c.text_x, CY, "SIG");
        attach_connector(s.run.tracer, e);
        SCOPED_TRACE(c.part_x);
        EXPECT_EQ(s.run.follow.start_pin, "SIG,");
        EXPECT_TRUE(s.errors().empty());
    }
}

TEST(AttachConnector, AWrongSideTextDoesNotStopTheScanAndTheFirstGoodOneWins) {
    Sheet s;
    s.add(make(KIND_LINE, LEFT_WIRE.xu, LEFT_WIRE.yu, LEFT_WIRE.xv, LEFT_WIRE.yv));
    int e = s.conn();
    int wrong = s.text(CX - 20, CY, "LEFT");
    int first = s.text(CX + 20, CY, "FIRST");
    int second = s.text(CX + 25, CY, "SECOND");
    attach_connector(s.run.tracer, e);
    EXPECT_EQ(s.run.follow.start_pin, "FIRST,");
    EXPECT_EQ(s.tab.pic[wrong].kind, KIND_TEXT);
    EXPECT_EQ(s.tab.pic[first].kind, KIND_DELETED);
    EXPECT_EQ(s.tab.pic[second].kind, KIND_TEXT);
}

TEST(AttachConnector, AnAddedLabelIsTestedByItsSecondPointOnlyOnAMiss) {
    struct Case {
        int xu, xv;
        bool taken;
    };
    const Case cases[] = {{0, CX + 20, true}, {CX - 20, CX + 20, false}};
    for (const Case& c : cases) {
        Sheet s;
        s.add(make(KIND_LINE, LEFT_WIRE.xu, LEFT_WIRE.yu, LEFT_WIRE.xv, LEFT_WIRE.yv));
        int e = s.conn();
        Element label = make(KIND_TEXT, c.xu, CY, c.xv, CY, "def3");
        label.ref = DEF_NET_MARK;
        s.add(label);
        attach_connector(s.run.tracer, e);
        SCOPED_TRACE(c.xu);
        EXPECT_EQ(s.run.follow.start_pin, c.taken ? "def3," : "");
    }
}

TEST(AttachConnector, AnUnattachedConnectorGetsBothMessages) {
    Sheet s;
    int e = s.conn();
    int text = s.text(CX + 20, CY, "DATA");
    attach_connector(s.run.tracer, e);
    EXPECT_EQ(s.run.follow.start_pin, "");
    EXPECT_EQ(s.tab.pic[text].kind, KIND_TEXT);
    EXPECT_EQ(s.errors(), (std::vector<std::string>{UNATTACHED, NO_PIN_NO}));
}

TEST(AttachConnector, TheTakenTextNoLongerNamesTheNet) {
    Sheet s;
    s.add(make(KIND_LINE, LEFT_WIRE.xu, LEFT_WIRE.yu, LEFT_WIRE.xv, LEFT_WIRE.yv));
    int e = s.conn();
    s.text(CX + 20, CY, "DATA");
    attach_connector(s.run.tracer, e);
    ASSERT_EQ(s.run.follow.start_pin, "DATA,");
    // Follow from the connector's own pin, as the page pass does next.
    FollowState& f = s.run.follow;
    f.current_line = {CX - 30, CY, CX + 30, CY};
    follow_net(s.run.tracer);
    EXPECT_EQ(f.net_named, 0);
    EXPECT_EQ(f.net_name, "");
}

}  // namespace
}  // namespace pavo
