// SPDX-License-Identifier: MIT
// The drawing checks on small hand-drawn pages: each code fires exactly
// where its fault is drawn, and not on the same drawing done right.
#include "checks/checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checks/codes.h"
#include "support/check_designs.h"

namespace pavo::testing {
namespace {

using Positions = std::vector<std::pair<int, int>>;

// Two gates (tests/support design.h GATE: pin 1 20 units left of the
// placement, pin 4 from 40 to 60 right of it): u1-4 wired to u2-1, and the
// outer pins on stubs that both carry the label A. Every pin is in a net of
// two; nothing here is a finding.
const std::string BASE = R"(
version 3
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
line 160 100 280 100
line 80 100 60 100
text 70 97 "A"
line 360 100 380 100
text 370 97 "A"
)";

std::vector<design::Finding> check_page(const std::string& page) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", page);
    return checks::check_design(trace_design(d, "chk"));
}

Positions positions(const std::vector<design::Finding>& findings, const std::string& code) {
    Positions out;
    for (const design::Finding& f : findings)
        if (f.code == code) out.push_back({f.x, f.y});
    return out;
}

std::string describe(const std::vector<design::Finding>& findings) {
    std::string out;
    for (const design::Finding& f : findings)
        out += f.code + " (" + std::to_string(f.x) + "," + std::to_string(f.y) + ") " + f.message +
               "\n";
    return out;
}

TEST(Checks, TheBaseDrawingHasNoFinding) {
    std::vector<design::Finding> found = check_page(BASE);
    EXPECT_TRUE(found.empty()) << describe(found);
}

// u3 beside them, both its pins on stubs labelled A.
const std::string U3_WIRED =
    "part 500 100 192 \"u:GATE\"\nline 480 100 460 100\ntext 470 97 \"A\"\n"
    "line 560 100 580 100\ntext 570 97 \"A\"\n";

struct PageCase {
    const char* name;
    const char* code;
    std::string faulty;     // added to BASE: the fault
    Positions where;        // where its findings must be
    std::string corrected;  // added to BASE instead: the same drawing done right
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<PageCase> PAGE_CASES = {
    // A branch from the wire's middle down to u3's input, without a dot.
    {"dotless_t",
     "W101",
     "line 220 100 220 160\npart 240 160 192 \"u:GATE\"\n",
     {{220, 100}},
     "line 220 100 220 160\npart 240 160 192 \"u:GATE\"\ndot 220 100\n"
     "line 300 160 320 160\ntext 310 157 \"A\"\n"},
    // u3 standing with its input's end on the wire's middle: it needs a dot.
    {"pin_on_wire_middle",
     "W101",
     "part 220 80 192 \"u:GATE\" orient=3\n",
     {{220, 100}},
     "part 220 80 192 \"u:GATE\" orient=3\ndot 220 100\nline 220 20 220 0\n"
     "text 223 10 \"A\"\n"},
    // The wire to u2 in two pieces 6 apart; 3 apart they join.
    {"near_miss_lines", "W102", "", {{215, 100}}, ""},
    // A branch that stops 6 short of u3's input.
    {"near_miss_pin",
     "W103",
     "line 220 100 220 154\ndot 220 100\npart 240 160 192 \"u:GATE\"\n",
     {{220, 154}},
     "line 220 100 220 157\ndot 220 100\npart 240 160 192 \"u:GATE\"\n"
     "line 300 160 320 160\ntext 310 157 \"A\"\n"},
    // A branch to nowhere.
    {"dangling", "W104", "line 220 100 220 140\ndot 220 100\n", {{220, 140}}, ""},
    // A dot on the straight wire, no branch.
    {"dot_two_ends",
     "W105",
     "dot 220 100\n",
     {{220, 100}},
     "dot 220 100\nline 220 100 220 160\npart 240 160 192 \"u:GATE\"\n"
     "line 300 160 320 160\ntext 310 157 \"A\"\n"},
    {"dot_no_line", "W106", "dot 220 200\n", {{220, 200}}, ""},
    // A one-word text 10 above the wire's middle; 3 above it names the wire.
    {"label_off_wire", "W201", "text 220 90 \"B\"\n", {{220, 90}}, "text 220 97 \"B\"\n"},
    // Two labels on one wire: the lower slot names it, C is passed over.
    {"two_names",
     "E202",
     "text 200 97 \"B\"\ntext 240 97 \"C\"\n",
     {{240, 97}},
     "text 200 97 \"B\"\ntext 240 97 \"B\"\n"},
    // u3 stands alone: both its pins are in no net.
    {"pin_no_net", "W203", "part 500 100 192 \"u:GATE\"\n", {{480, 100}, {560, 100}}, U3_WIRED},
    // u3's input on a stub labelled Z, a name no other pin has.
    {"single_member",
     "W204",
     "part 500 100 192 \"u:GATE\"\nline 480 100 460 100\n"
     "text 470 97 \"Z\"\nline 560 100 580 100\ntext 570 97 \"A\"\n",
     {{480, 100}},
     "part 500 100 192 \"u:GATE\"\nline 480 100 460 100\ntext 470 97 \"Z\"\n"
     "line 560 100 580 100\ntext 570 97 \"Z\"\n"},
    // u1 unit 1 a second time.
    {"duplicate_unit", "E301", "part 500 100 64 \"u:GATE\"\n", {{500, 100}}, U3_WIRED},
    {"type_missing", "E302", "part 500 100 192 \"u:NOPART\"\n", {{500, 100}}, U3_WIRED},
    // GATE has one unit; ref 193 asks for unit 2 of u3.
    {"unit_too_high", "E303", "part 500 100 193 \"u:GATE\"\n", {{500, 100}}, U3_WIRED},
    // Section 1 (ref bits 4..3): GATE has section 0 only.
    {"section_missing", "E304", "part 500 100 200 \"u:GATE\"\n", {{500, 100}}, U3_WIRED},
    // A connector on nothing, without a text: both connector errors.
    {"connector_errors",
     "E401",
     "part 500 300 0 \"CONN\"\n",
     {{500, 300}, {500, 300}},
     "line 380 100 420 100\npart 422 100 0 \"CONN\"\ntext 440 97 \"A\"\n"},
};

class PageCheck : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCheck, FiresWhereDrawnAndNotOnTheCorrectDrawing) {
    const PageCase& c = GetParam();
    std::string faulty = BASE + c.faulty, corrected = BASE + c.corrected;
    if (std::string(c.name) == "near_miss_lines") {
        faulty = BASE;
        corrected = BASE;
        faulty.replace(faulty.find("line 160 100 280 100"), 20,
                       "line 160 100 215 100\nline 221 100 280 100");
        corrected.replace(corrected.find("line 160 100 280 100"), 20,
                          "line 160 100 218 100\nline 221 100 280 100");
    }
    std::vector<design::Finding> bad = check_page(faulty);
    EXPECT_EQ(positions(bad, c.code), c.where) << describe(bad);
    std::vector<design::Finding> good = check_page(corrected);
    EXPECT_TRUE(positions(good, c.code).empty()) << describe(good);
    // The corrected drawings are clean throughout, but for the connector's
    // net, which holds the connector and two pins of A.
    EXPECT_TRUE(good.empty()) << describe(good);
}

INSTANTIATE_TEST_SUITE_P(Codes, PageCheck, ::testing::ValuesIn(PAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Findings by page (the design's first), then y, x and code; equal ones
// stay in the order found.
TEST(Checks, FindingsSortByPlaceThenCodeAndKeepTheirOrderOtherwise) {
    struct Given {
        int page, x, y;
        const char* code;
        const char* message;
    };
    const Given given[] = {{1, 5, 9, "W101", "a"}, {0, 7, 9, "W102", "b"}, {-1, 0, 0, "E401", "c"},
                           {1, 5, 9, "E206", "d"}, {1, 5, 9, "W101", "e"}, {0, 9, 3, "W102", "f"},
                           {1, 4, 9, "W101", "g"}};
    std::vector<design::Finding> findings;
    for (const Given& g : given) {
        design::Finding f;
        f.page = g.page;
        f.x = static_cast<std::int16_t>(g.x);
        f.y = static_cast<std::int16_t>(g.y);
        f.code = g.code;
        f.message = g.message;
        findings.push_back(f);
    }
    checks::sort_findings(findings);
    std::string order;
    for (const design::Finding& f : findings) order += f.message;
    EXPECT_EQ(order, "cfbgdae");

    // Many findings on few places: as a stable sort by the same keys orders them.
    std::vector<design::Finding> many;
    std::uint32_t seed = 7;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        design::Finding f;
        f.page = static_cast<int>(seed >> 28) % 3 - 1;
        f.y = static_cast<std::int16_t>((seed >> 20) % 4);
        f.x = static_cast<std::int16_t>((seed >> 16) % 3);
        f.code = (seed >> 12) % 2 ? "W101" : "E206";
        f.message = std::to_string(i);
        many.push_back(f);
    }
    std::vector<design::Finding> expected = many;
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::tie(a.page, a.y, a.x, a.code) < std::tie(b.page, b.y, b.x, b.code);
    });
    checks::sort_findings(many);
    ASSERT_EQ(many.size(), expected.size());
    for (std::size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i].message, expected[i].message);
}

}  // namespace
}  // namespace pavo::testing
