// SPDX-License-Identifier: MIT
// Whole runs on the shapes that give a tracer the most work per element:
// many unwired pins, a long comb of pins on one wire through dots, dots
// stacked on one point, a long range of missing pages, lines nested one
// inside the other. They are scaled down so that they stay quick with a
// plain scan; their netlists are what the slot-order rules give, and must
// stay so whatever index a tracer uses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "support/design.h"

namespace pavo {
namespace {

using testing::Design;
using testing::DesignRun;
using testing::GATE_PART;
using V = std::vector<std::string>;

std::string part_line(int x, int y, int designator, const std::string& type) {
    return "part " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(64 * designator) + " \"u:" + type + "\"\n";
}

std::string line(int x1, int y1, int x2, int y2) {
    return "line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
           " " + std::to_string(y2) + "\n";
}

std::string dot(int x, int y) {
    return "dot " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// A part of `pins` pins, 10 apart, down its left side: pin k reaches from
// (-20, 10 (k - 1)) to (0, 10 (k - 1)) where the part stands. Power pin 1000.
std::string big_part(int pins) {
    std::string s = "version 3\n";
    for (int k = 1; k <= pins; ++k) {
        const int y = -111 + 10 * (k - 1);
        s += line(-266, y, -246, y);
        s += "text -262 " + std::to_string(y) + " \"" + std::to_string(k) + "\"\n";
    }
    return s + "text -230 -100 \"u?\"\ntext -230 -90 \"p?\"\ntext 0 0 \"g=1000\"\n";
}

// A net as the netlist gives it, its continuation lines joined.
std::string net(const std::string& name, const V& members) {
    std::string s = name + "----";
    for (std::size_t i = 0; i < members.size(); ++i) s += (i ? "," : "") + members[i];
    return s;
}

// u<first>-<pin> ... u<last>-<pin>, then the `extra` designators.
V pins_of(int first, int last, const std::string& pin, const std::vector<int>& extra = {}) {
    V out;
    for (int u = first; u <= last; ++u) out.push_back("u" + std::to_string(u) + "-" + pin);
    for (int u : extra) out.push_back("u" + std::to_string(u) + "-" + pin);
    return out;
}

// The netlist body with every net on one line.
V joined_nets(const DesignRun& r) {
    V nets;
    bool continued = false;
    for (const std::string& l : r.net_body()) {
        std::string text = l;
        if (continued) text = text.substr(text.find_first_not_of(' '));
        if (continued)
            nets.back() += text;
        else
            nets.push_back(text);
        continued = !nets.back().empty() && nets.back().back() == '&';
        if (continued) nets.back().pop_back();
    }
    return nets;
}

TEST(HardShapes, ManyUnwiredCopiesOfABigPart) {
    const int pins = 60;
    Design d;
    d.part("BIG", big_part(pins));
    std::string page;
    for (int i = 1; i <= 24; ++i)
        page += part_line(400 * ((i - 1) % 8), 1000 * ((i - 1) / 8), i, "BIG");
    // Two more copies side by side, every pin of one ending on the same pin
    // of the other.
    page += part_line(5020, 0, 31, "BIG");
    page += part_line(5000, 0, 32, "BIG");
    d.page("wide", page);
    DesignRun r = d.run("wide");
    EXPECT_EQ(r.status, 0);
    V expected;
    for (int k = 1; k <= pins; ++k)
        expected.push_back(net("def" + std::to_string(k - 1), pins_of(31, 32, std::to_string(k))));
    expected.push_back(net("GROUND", pins_of(1, 24, "1000", {31, 32})));
    EXPECT_EQ(joined_nets(r), expected);
    EXPECT_EQ(r.net_lines()[4], "Number of signals found=61");
    EXPECT_EQ(r.ref.size(), std::string("u1 BIG 1 1\r\n").size() * 9 +
                                std::string("u10 BIG 1 1\r\n").size() * 17);
}

// Sixty gates in a row; each one's pin 1 reaches the labelled wire above by
// a tooth ending on a dot, each one's pin 4 the unlabelled wire below.
TEST(HardShapes, ALongCombOfPinsOnOneWireThroughDots) {
    const int teeth = 60;
    Design d;
    d.part("GATE", GATE_PART);
    std::string page = line(0, 0, 100 * teeth + 100, 0) + line(0, 200, 100 * teeth + 100, 200);
    for (int i = 1; i <= teeth; ++i) {
        const int x = 100 * i;
        page += part_line(x + 20, 100, i, "GATE");
        page += line(x, 0, x, 100) + dot(x, 0);
        page += line(x + 80, 100, x + 80, 200) + dot(x + 80, 200);
    }
    page += "text 20 -4 \"BUS\"\n";
    d.page("comb", page);
    DesignRun r = d.run("comb");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(joined_nets(r),
              (V{net("BUS", pins_of(1, teeth, "1")), net("def0", pins_of(1, teeth, "4")),
                 net("GROUND", pins_of(1, teeth, "7"))}));
    EXPECT_EQ(r.key_waits, 0);
}

// Two hundred dots on the one point where a branch leaves a long wire.
TEST(HardShapes, DotsStackedOnOnePointOfALongWire) {
    Design d;
    d.part("GATE", GATE_PART);
    std::string page = part_line(0, 0, 1, "GATE") + part_line(3000, 0, 2, "GATE") +
                       part_line(1520, 500, 3, "GATE");
    page += line(60, 0, 2980, 0) + line(1500, 0, 1500, 500);
    for (int i = 0; i < 200; ++i) page += dot(1500, 0);
    d.page("stack", page);
    DesignRun r = d.run("stack");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.net_body(), (V{"def0----u1-4,u2-1,u3-1", "GROUND----u1-7,u2-7,u3-7"}));
    EXPECT_NE(r.console.find("Loaded 206 elements\n"), std::string::npos);
}

// Runs the design with the page index and with plain scans; both must give
// the same netlist, which is returned.
DesignRun run_both_ways(Design& d, const std::string& root) {
    d.use_page_index = false;
    DesignRun plain = d.run(root);
    d.use_page_index = true;
    DesignRun indexed = d.run(root);
    EXPECT_EQ(indexed.status, plain.status);
    EXPECT_EQ(indexed.console, plain.console);
    EXPECT_EQ(joined_nets(indexed), joined_nets(plain));
    EXPECT_EQ(indexed.ref, plain.ref);
    return indexed;
}

// Forty copies of a big part stacked at one point (a pile once ran for
// minutes: every trace tested every pin of every copy), pin 5 of the pile
// wired to a labelled line, and one copy apart. Every copy's pin k finds the
// same pin k of every other copy: only the wired pin makes a net.
TEST(HardShapes, CopiesOfABigPartStackedAtOnePoint) {
    const int pins = 60;
    Design d;
    d.part("BIG", big_part(pins));
    std::string page = line(-20, 40, -100, 40) + "text -60 40 \"OUT\"\n";
    for (int i = 1; i <= 40; ++i) page += part_line(0, 0, i, "BIG");
    page += part_line(2000, 0, 41, "BIG");
    d.page("pile", page);
    DesignRun r = run_both_ways(d, "pile");
    EXPECT_EQ(r.status, 0);
    // u1's trace ends on the last copy's pin 5; the others bring their own.
    V out = {"u1-5", "u40-5"};
    for (const std::string& p : pins_of(2, 39, "5")) out.push_back(p);
    EXPECT_EQ(joined_nets(r), (V{net("OUT", out), net("GROUND", pins_of(1, 41, "1000"))}));
}

// Copies of a big part stacked at one point with nothing wired to them:
// each copy's traces find nothing, and the traces of a copy stacked on the
// one traced last would find nothing either, so the index's runs pass over
// them. A copy placed or turned otherwise, and the copies after it, are
// traced again; the netlist is the plain scans' either way.
struct PileCase {
    const char* name;
    std::string page;
    V nets;
    // How many times less work the index does than the plain scans, at least.
    std::uint64_t less_work;
};

TEST(HardShapes, UnwiredCopiesStackedAtOnePointAreTracedOnce) {
    std::string pile, apart, turned;
    for (int i = 1; i <= 40; ++i) {
        pile += part_line(0, 0, i, "BIG");
        apart += part_line(i == 21 ? 2000 : 0, 0, i, "BIG");
        turned += part_line(0, 0, i, "BIG");
        if (i == 20) turned.insert(turned.size() - 1, " attr=1");
    }
    const std::vector<PileCase> cases = {
        {"pile", pile, {net("GROUND", pins_of(1, 40, "1000"))}, 200},
        {"one copy apart", apart, {net("GROUND", pins_of(1, 40, "1000"))}, 200},
        // The turned copy's pins cross pin 1 of the others.
        {"one copy turned",
         turned,
         {net("def0",
              [] {
                  V out = {"u1-1", "u20-1"};
                  for (const std::string& p : pins_of(2, 19, "1")) out.push_back(p);
                  for (const std::string& p : {"u20-2", "u20-3"}) out.push_back(p);
                  for (const std::string& p : pins_of(21, 40, "1")) out.push_back(p);
                  return out;
              }()),
          net("GROUND", pins_of(1, 40, "1000"))},
         10},
    };
    for (const PileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Design d;
        d.part("BIG", big_part(60));
        d.page("pile", c.page);
        d.use_page_index = false;
        const DesignRun plain = d.run("pile");
        const DesignRun r = run_both_ways(d, "pile");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(joined_nets(r), c.nets);
        // Every plain trace reads every copy; the index's read a few, and
        // pass over the copies whose traces would find nothing.
        EXPECT_LT(r.lookup_work * c.less_work, plain.lookup_work);
    }
}

// Combs whose name is on the last tooth: every trace that reaches the back
// of the comb enters every tooth, and each tooth's first scan finds the
// tooth's gate again. On the same ground a line entered again is scanned
// alike, so the index's runs scan each tooth once (until the ground changes:
// a part bound, a line or a label added) and pass over it afterwards.
struct CombCase {
    const char* name;
    int stacked;  // gates on each tooth
    std::string extra;
    // How many times less work the index does than the plain scans, at least
    // (scanning each tooth anew it does about 45 times less, 60 with two gates).
    std::uint64_t less_work;
};

TEST(HardShapes, TheTeethOfACombAreScannedOnceOnTheSameGround) {
    const int teeth = 60;
    const std::vector<CombCase> cases = {
        {"one gate a tooth", 1, "", 80},
        // The traces that reach the middle gate's pin 1 add it as a line:
        // the ground changes in the middle of a trace.
        {"a dot inside a pin", 1, dot(3010, 100), 80},
        // Each tooth's scan finds two gates.
        {"two gates a tooth", 2, "", 150},
    };
    for (const CombCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gates hanging from the upper wire by pin 1 and from the lower wire
        // by pin 4, the name on the last tooth.
        std::string page = line(0, 0, 100 * teeth + 100, 0) + line(0, 200, 100 * teeth + 100, 200);
        int designator = 1;
        for (int i = 1; i <= teeth; ++i) {
            const int x = 100 * i;
            for (int k = 0; k < c.stacked; ++k)
                page += part_line(x + 20, 100, designator++, "GATE");
            page += line(x, 0, x, 100) + dot(x, 0);
            page += line(x + 80, 100, x + 80, 200) + dot(x + 80, 200);
        }
        page += "text " + std::to_string(100 * teeth) + " 50 \"BUS\"\n" + c.extra;
        Design d;
        d.part("GATE", GATE_PART);
        d.page("comb", page);
        d.use_page_index = false;
        const DesignRun plain = d.run("comb");
        const DesignRun r = run_both_ways(d, "comb");
        EXPECT_EQ(r.status, 0);
        const int gates = teeth * c.stacked;
        EXPECT_EQ(joined_nets(r),
                  (V{net("BUS", pins_of(1, gates, "1")), net("def0", pins_of(1, gates, "4")),
                     net("GROUND", pins_of(1, gates, "7"))}));
        EXPECT_EQ(r.console.find("adding line") != std::string::npos, !c.extra.empty());
        EXPECT_LT(r.lookup_work * c.less_work, plain.lookup_work);
    }
}

// Two hundred dots where a long vertical line crosses a long horizontal
// one: the follower enters the vertical line once for each dot, and there
// each dot leads back to where it came from.
TEST(HardShapes, DotsStackedWhereLongLinesCross) {
    Design d;
    d.part("GATE", GATE_PART);
    std::string page = part_line(0, 0, 1, "GATE") + part_line(3000, 9000, 2, "GATE");
    page += line(60, 0, 200, 0) + line(200, 0, 9000, 0) + line(1500, -9000, 1500, 9000) +
            line(1500, 9000, 2980, 9000);
    for (int i = 0; i < 200; ++i) page += dot(1500, 0);
    d.page("cross", page);
    DesignRun r = run_both_ways(d, "cross");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.net_body(), (V{"def0----u1-4,u2-1", "GROUND----u1-7,u2-7"}));
}

// Pages 1 to 3000 of which only the first and the last exist.
TEST(HardShapes, ALongRangeOfMissingPages) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("GONEp1", "line 100 100 180 100\ntext 120 96 \"A\"\npart 200 100 64 \"u:GATE\"\n");
    d.page("GONEp3000", "line 100 100 180 100\ntext 120 96 \"A\"\npart 200 100 128 \"u:GATE\"\n");
    DesignRun r = d.run("GONEp1", "p", "1 3000");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.net_body(), (V{"A----u1-1,u2-1", "GROUND----u1-7,u2-7"}));
    int missing = 0;
    for (std::size_t at = r.console.find("Can't open this file:"); at != std::string::npos;
         at = r.console.find("Can't open this file:", at + 1))
        ++missing;
    EXPECT_EQ(missing, 2998);
    EXPECT_EQ(r.ref, "u1 GATE 1 1\r\nu2 GATE 1 1\r\n");
}

// u1's pin 4 (at x 140..160, y 100) wired to the outermost of `n` horizontal
// lines lying one inside the other. Each line touches every line inside it
// but none around it, so the follower can enter the innermost line along
// 2^(n-1) paths.
std::string nested_lines_page(int n) {
    std::string page = "part 100 100 64 \"u:GATE\"\n" + line(160, 100, 200, 100);
    for (int i = 0; i < n; ++i) page += line(200 + 10 * i, 100, 2000 - 10 * i, 100);
    return page;
}

TEST(HardShapes, NestedLinesEndTheRunInsteadOfBranchingForever) {
    // Each further line doubled the time: 22 lines took 20 s, 27 would take hours.
    const std::string net_error =
        "Net error----check schematic near pin u1-4, for error:\n"
        "   a) no connector dot at line junction\n"
        "   b) break in line\n"
        "   c) line too small (less than 2 screen pixels)\n"
        "You may want to re-draw this net!\n";
    Design d;
    d.part("GATE", GATE_PART);
    d.page("d", nested_lines_page(20));
    DesignRun r = d.run("d");
    EXPECT_EQ(r.status, EXIT_FATAL);
    ASSERT_GE(r.console.size(), net_error.size());
    EXPECT_EQ(r.console.substr(r.console.size() - net_error.size()), net_error);
}

TEST(HardShapes, FewNestedLinesAreStillFollowed) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("d", nested_lines_page(8));
    DesignRun r = d.run("d");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console.find("Net error"), std::string::npos);
    EXPECT_NE(r.console.find("Number of signals found="), std::string::npos);
}

}  // namespace
}  // namespace pavo
