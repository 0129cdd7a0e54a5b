// SPDX-License-Identifier: MIT
// The checks' groups of lines and pins, built with a grid and with stacks of
// pins drawn alike judged once, against the plain rule: every line against
// every line, every pin against every line and every other pin.
#include "checks/page_wiring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "app/pavo.h"
#include "checks/joining_rules.h"
#include "support/bench_designs.h"
#include "support/check_designs.h"
#include "support/test_run.h"

namespace pavo::testing {
namespace {

struct Groups {
    std::vector<int> lines, pins;
    int count = 0;
};

// The follower's joins tested pair by pair, groups numbered as the checks
// number them (by first line, then first pin).
Groups plain_groups(const checks::PageWiring& w) {
    using namespace checks;
    const int n_lines = static_cast<int>(w.lines.size());
    const int n_pins = static_cast<int>(w.pins.size());
    std::vector<int> parent(n_lines + n_pins);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int a) {
        while (parent[a] != a) a = parent[a];
        return a;
    };
    auto join = [&](int a, int b) { parent[find(a)] = find(b); };
    for (int i = 0; i < n_lines; ++i)
        for (int j = i + 1; j < n_lines; ++j)
            if (lines_touch(w.line(j), w.line(i)) || lines_touch(w.line(i), w.line(j))) join(i, j);
    for (int slot : w.dots) {
        const Element& dot = w.element(slot);
        for (int i = 0; i < n_lines; ++i) {
            if (!dot_in_reach(dot.xu, dot.yu, w.line(i))) continue;
            for (int k = 0; k < n_lines; ++k) {
                if (!dot_leads_to(dot.xu, dot.yu, w.line(i), w.line(k))) continue;
                if (k != i) join(i, k);
                break;
            }
        }
    }
    for (int p = 0; p < n_pins; ++p) {
        const Segment& ps = w.pins[p].placed;
        for (int i = 0; i < n_lines; ++i) {
            const Segment s = w.line(i);
            const bool reached =
                !w.pins[p].connector && (end_on_pin(s.xu, s.yu, ps) || end_on_pin(s.xv, s.yv, ps));
            if (reached || lines_touch(s, ps)) join(n_lines + p, i);
        }
        for (int q = 0; q < n_pins; ++q) {
            if (q == p || w.pins[q].connector) continue;
            if (end_on_pin(ps.xu, ps.yu, w.pins[q].placed) ||
                end_on_pin(ps.xv, ps.yv, w.pins[q].placed))
                join(n_lines + p, n_lines + q);
        }
    }
    Groups g;
    std::vector<int> number(n_lines + n_pins, -1);
    auto group_of = [&](int node) {
        int& n = number[find(node)];
        if (n < 0) n = g.count++;
        return n;
    };
    for (int i = 0; i < n_lines; ++i) g.lines.push_back(group_of(i));
    for (int p = 0; p < n_pins; ++p) g.pins.push_back(group_of(n_lines + p));
    return g;
}

// Builds page 1's wiring and compares its groups with the plain rule's;
// returns the number of groups.
int expect_plain_groups(const design::Design& d) {
    EXPECT_FALSE(d.pages.empty());
    if (d.pages.empty()) return -1;
    const design::PageView view = design::build_page_view(d, 0);
    const checks::PageWiring w = checks::build_page_wiring(d, view);
    const Groups plain = plain_groups(w);
    EXPECT_EQ(w.line_group, plain.lines);
    EXPECT_EQ(w.pin_group, plain.pins);
    EXPECT_EQ(w.group_count, plain.count);
    return w.group_count;
}

struct StackCase {
    const char* name;
    const char* page;  // page 1, pictool text after "version 3"
    int groups;        // groups of lines and pins
};

// Gates (tests/support design.h GATE: pin 1 from 20 left of the placement
// to it, pin 4 from 40 to 60 right of it) and off-page connectors, stacked.
const StackCase STACKS[] = {
    // Each stack of pins touches itself: its two pins, one group each.
    {"GatesStackedAlone",
     "part 100 100 64 \"u:GATE\"\npart 100 100 128 \"u:GATE\"\npart 100 100 192 \"u:GATE\"\n", 2},
    {"GatesStackedOnAWire",
     "part 100 100 64 \"u:GATE\"\npart 100 100 128 \"u:GATE\"\npart 100 100 192 \"u:GATE\"\n"
     "line 160 100 200 100\n",
     2},
    // A stack's pin end on another gate's pin joins the stack to it.
    {"AGateOnAStack",
     "part 100 100 64 \"u:GATE\"\npart 100 100 128 \"u:GATE\"\npart 162 100 192 \"u:GATE\"\n", 3},
    {"AGateStackedOnAGateOnAStack",
     "part 100 100 64 \"u:GATE\"\npart 100 100 128 \"u:GATE\"\npart 162 100 192 \"u:GATE\"\n"
     "part 162 100 256 \"u:GATE\"\n",
     3},
    // Connectors' pins reach no pin: stacked, each is its own group unless a
    // wire takes them.
    {"ConnectorsStacked", "part 422 100 0 \"CONN\"\npart 422 100 0 \"CONN\"\ntext 440 97 \"A\"\n",
     2},
    {"ConnectorsStackedOnAWire",
     "line 380 100 420 100\npart 422 100 0 \"CONN\"\npart 422 100 0 \"CONN\"\n"
     "text 440 97 \"A\"\npart 320 100 64 \"u:GATE\"\n",
     2},
    // A gate's pin under a connector's: the connector's end reaches the pin.
    {"AConnectorOnAGatesPin",
     "part 100 100 64 \"u:GATE\"\npart 100 100 128 \"u:GATE\"\npart 162 100 0 \"CONN\"\n"
     "text 180 97 \"B\"\n",
     -1},
};

void PrintTo(const StackCase& c, std::ostream* out) {
    *out << c.name;
}

class StackedPins : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackedPins, GroupAsThePlainRuleDoes) {
    const StackCase& c = GetParam();
    Design files;
    files.part("GATE", GATE_PART);
    files.page("stk", std::string("version 3\n") + c.page);
    const design::Design d = trace_design(files, "stk");
    const int groups = expect_plain_groups(d);
    if (c.groups >= 0) {
        EXPECT_EQ(groups, c.groups);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, StackedPins, ::testing::ValuesIn(STACKS),
                         [](const auto& info) { return std::string(info.param.name); });

// Piles of a many-pin part at one point, and a realistic page, grouped as
// the plain rule groups them, their pins' outer ends as the pins have them.
TEST(StackedPins, PilesAndARealPageGroupAsThePlainRuleDoes) {
    for (const bench::BenchDesign& made :
         {bench::stacked_copies(4, 300), bench::stacked_copies(1, 40),
          bench::realistic_design(1)}) {
        TempDir dir;
        bench::write_design(made, dir.str());
        TestRun t(made.answers);
        std::vector<std::string> args = made.args;
        args[0] = dir.str() + "/" + args[0];
        args[2] = dir.str() + "/" + args[2];
        const design::Design d = run_netlister(t.platform, args).design;
        expect_plain_groups(d);
        // The outer ends read from the views are the pins' own.
        const checks::OuterEnds ends(d, design::build_page_views(d));
        for (int p = 0; p < static_cast<int>(d.pins.size()); ++p) {
            const Point want = design::pin_outer_end(d, p), got = ends.of(p);
            ASSERT_TRUE(got.x == want.x && got.y == want.y) << "pin " << p;
        }
    }
}

}  // namespace
}  // namespace pavo::testing
