// SPDX-License-Identifier: MIT
// Checks across pages, the netlister's own reports, and generated designs
// with planted faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "checks/checks.h"
#include "support/check_designs.h"

namespace pavo::testing {
namespace {

using Spot = std::tuple<std::string, int, int, int>;  // code, page number, x, y

std::vector<Spot> spots(const design::Design& d, const std::vector<design::Finding>& found,
                        const std::vector<std::string>& codes = {}) {
    std::vector<Spot> out;
    for (const design::Finding& f : found) {
        if (!codes.empty() && std::find(codes.begin(), codes.end(), f.code) == codes.end())
            continue;
        const int page = f.page >= 0 ? d.pages[f.page].number : 0;
        out.push_back({f.code, page, f.x, f.y});
    }
    return out;
}

std::string describe(const std::vector<design::Finding>& findings) {
    std::string out;
    for (const design::Finding& f : findings)
        out += f.code + " p" + std::to_string(f.page) + " (" + std::to_string(f.x) + "," +
               std::to_string(f.y) + ") " + f.message + "\n";
    return out;
}

// One gate per page whose input stub carries the label S.
const char* const S_PAGE = R"(
version 3
part 100 100 64 "u:GATE"
line 80 100 40 100
text 70 97 "S"
)";
const char* const S_PAGE_2 = R"(
version 3
part 100 100 128 "u:GATE"
line 80 100 40 100
text 70 97 "S"
)";
// The same with an off-page connector S on the stub (right probe at 50).
const char* const CONNECTOR = "part 30 100 0 \"CONN\"\ntext 10 97 \"S\"\n";

TEST(DesignChecks, ANetJoinedByItsNameAloneIsANoteOnEachPageWithoutConnector) {
    struct Case {
        std::string page1, page2;
        std::vector<Spot> expected;
    };
    const std::vector<Case> cases = {
        {S_PAGE, S_PAGE_2, {{"N205", 1, 70, 97}, {"N205", 2, 70, 97}}},
        {std::string(S_PAGE) + CONNECTOR, S_PAGE_2, {{"N205", 2, 70, 97}}},
        {std::string(S_PAGE) + CONNECTOR, std::string(S_PAGE_2) + CONNECTOR, {}},
    };
    for (const Case& c : cases) {
        Design d;
        d.part("GATE", GATE_PART);
        d.page("twop1", c.page1);
        d.page("twop2", c.page2);
        design::Design traced = trace_design(d, "twop1", "1 2");
        std::vector<design::Finding> found = checks::check_design(traced);
        EXPECT_EQ(spots(traced, found, {"N205"}), c.expected) << describe(found);
    }
}

TEST(DesignChecks, AMissingPageAndAFullPageAreReported) {
    Design d;
    d.part("GATE", GATE_PART);
    std::string full = "version 3\n";
    for (int i = 0; i < 1995; ++i)
        full += "shape 2 " + std::to_string(i) + " 900 " + std::to_string(i) + " 910\n";
    d.page("fp1", full);
    design::Design traced = trace_design(d, "fp1", "1 2");
    std::vector<design::Finding> found = checks::check_design(traced);
    EXPECT_EQ(spots(traced, found), (std::vector<Spot>{{"E403", 1, 0, 0}, {"E402", 2, 0, 0}}))
        << describe(found);
    // Page-wide findings name their page and no point.
    for (const design::Finding& f : found) EXPECT_FALSE(f.placed) << f.code;
}

// What a board makes of the nets: two nets on one pin, names split by case,
// connectors whose signal reaches no other page.
TEST(DesignChecks, BoardTruthsAreFoundWhereDrawn) {
    // GATE with its pin 4 numbered 7, the pin its g=7 puts into GROUND.
    std::string gate7 = GATE_PART;
    gate7.replace(gate7.find("\"4\""), 3, "\"7\"");
    const std::string joined =
        "version 3\npart 100 100 64 \"u:GATE7\"\n"
        "part 300 100 128 \"u:GATE\"\nline 160 100 280 100\n";
    const std::string connector_t = "part 30 100 0 \"CONN\"\ntext 10 97 \"T\"\n";
    struct Case {
        const char* what;
        std::string page1, page2;
        std::vector<Spot> expected;
    };
    const std::vector<Case> cases = {
        {"a wire on a power pin joins two nets",
         joined,
         "version 3\npart 100 100 192 \"u:GATE\"\n",
         {{"E206", 1, 160, 100}}},
        {"labels S and s are two nets",
         S_PAGE,
         "version 3\npart 100 100 128 \"u:GATE\"\nline 80 100 40 100\ntext 70 97 \"s\"\n",
         {{"W207", 2, 70, 97}}},
        {"connector S reaches page 2 through its label there, connector T reaches nothing",
         std::string(S_PAGE) + CONNECTOR,
         std::string(S_PAGE_2) + connector_t,
         {{"W208", 2, 30, 100}}},
        {"connector S whose name no other page has",
         std::string(S_PAGE) + CONNECTOR,
         "version 3\npart 100 100 128 \"u:GATE\"\n",
         {{"W208", 1, 30, 100}}},
        {"connectors S and S are partners",
         std::string(S_PAGE) + CONNECTOR,
         std::string(S_PAGE_2) + CONNECTOR,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Design d;
        d.part("GATE", GATE_PART);
        d.part("GATE7", gate7);
        d.page("twop1", c.page1);
        d.page("twop2", c.page2);
        design::Design traced = trace_design(d, "twop1", "1 2");
        std::vector<design::Finding> found = checks::check_design(traced);
        EXPECT_EQ(spots(traced, found, {"E206", "W207", "W208"}), c.expected) << describe(found);
    }
}

// The netlister's reports that small pages hardly provoke, each from a
// design that carries only the report.
TEST(DesignChecks, TheNetlistersProblemsBecomeFindings) {
    using design::ProblemKind;
    struct Case {
        ProblemKind kind;
        std::string code;
        int page;  // page index of the finding
    };
    const std::vector<Case> cases = {
        {ProblemKind::part_not_loaded, "E404", 0},    {ProblemKind::net_too_long, "E405", -1},
        {ProblemKind::members_lost, "E406", 0},       {ProblemKind::power_name_dropped, "E407", -1},
        {ProblemKind::ground_merge_lost, "E408", -1},
    };
    for (const Case& c : cases) {
        design::Design d;
        d.pages.resize(1);
        d.pages[0].number = 1;
        d.pages[0].loaded = d.pages[0].complete = true;
        d.problems.push_back({c.kind, 0, "lib/X.pic", "X", "what the console said"});
        std::vector<design::Finding> found = checks::check_design(d);
        ASSERT_EQ(found.size(), 1u) << describe(found);
        EXPECT_EQ(found[0].code, c.code);
        EXPECT_EQ(found[0].severity, design::Severity::error);
        EXPECT_EQ(found[0].page, c.page);
        EXPECT_NE(found[0].message.find("what the console said"), std::string::npos);
    }
}

TEST(DesignChecks, ACleanGeneratedDesignHasNoFinding) {
    for (unsigned seed : {1u, 2u}) {
        CheckDesign g = make_check_design({seed, 2, 12, 0.0});
        Design d;
        d.part("GATE", GATE_PART);
        for (std::size_t p = 0; p < g.pages.size(); ++p)
            d.page("genp" + std::to_string(p + 1), g.pages[p]);
        design::Design traced = trace_design(d, "genp1", "1 2");
        std::vector<design::Finding> found = checks::check_design(traced);
        EXPECT_TRUE(found.empty()) << "seed " << seed << "\n" << describe(found);
    }
}

TEST(DesignChecks, PlantedFaultsAreReportedWherePlanted) {
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        CheckDesign g = make_check_design({seed, 2, 16, 0.4});
        ASSERT_FALSE(g.faults.empty());
        Design d;
        d.part("GATE", GATE_PART);
        for (std::size_t p = 0; p < g.pages.size(); ++p)
            d.page("genp" + std::to_string(p + 1), g.pages[p]);
        design::Design traced = trace_design(d, "genp1", "1 2");
        std::vector<design::Finding> found = checks::check_design(traced);
        std::vector<Spot> expected;
        for (const PlantedFault& f : g.faults) expected.push_back({f.code, f.page, f.x, f.y});
        std::sort(expected.begin(), expected.end());
        std::vector<Spot> got = spots(traced, found, {"W101", "W103", "W201"});
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << "seed " << seed << "\n" << describe(found);
        // Nothing else about wires and dots: each fault shows as itself.
        EXPECT_TRUE(spots(traced, found, {"W102", "W104", "W105", "W106", "E202"}).empty())
            << describe(found);
    }
}

}  // namespace
}  // namespace pavo::testing
