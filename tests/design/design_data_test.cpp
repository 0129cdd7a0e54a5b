// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "support/design.h"
#include "support/design_print.h"

namespace pavo {
namespace {

using pavo::testing::Design;
using pavo::testing::DesignRun;
using pavo::testing::GATE2_PART;
using pavo::testing::GATE_PART;
using pavo::testing::print_design;
using pavo::testing::read_file;
namespace fs = std::filesystem;

// The example design, built from its text sources.
DesignRun run_example(Design& d, const std::string& mode) {
    const fs::path radio = fs::path(PAVO_EXAMPLES_DIR) / "radio";
    for (const auto& entry : fs::directory_iterator(radio))
        if (entry.path().extension() == ".txt")
            d.page(entry.path().stem().string(), read_file(entry.path()));
    for (const auto& entry : fs::directory_iterator(radio / "lib"))
        if (entry.path().extension() == ".txt")
            d.part(entry.path().stem().string(), read_file(entry.path()));
    return d.run("RADIOp1", mode, "1 2\n");
}

TEST(DesignData, TheExampleShowsEveryMemberWithItsInstancePinAndPage) {
    Design d;
    DesignRun r = run_example(d, "p");
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(print_design(r.design),
              read_file(fs::path(PAVO_TESTS_DIR) / "design" / "radio_design.txt"));
}

TEST(DesignData, PinsKnowTheirNetsAndUnconnectedPinsKnowTheyAreInNone) {
    Design d;
    d.part("GATE", GATE_PART);
    // u1 pin 4 and u2 pin 1 share a labelled wire; u1 pin 1 and u2 pin 4 are open.
    d.page("p", R"(
part 100 100 64 "u:GATE"
part 200 100 128 "u:GATE"
line 160 100 180 100
text 170 100 "MID"
)");
    DesignRun r = d.run("p");
    ASSERT_EQ(r.status, 0) << r.console;
    const design::Design& g = r.design;
    ASSERT_EQ(g.pins.size(), 4u);
    int in_mid = 0, in_none = 0;
    for (const design::Pin& pin : g.pins) {
        if (pin.net >= 0 && g.nets[pin.net].name == "MID") ++in_mid;
        if (pin.net < 0 && pin.power_net < 0) ++in_none;
    }
    EXPECT_EQ(in_mid, 2);
    EXPECT_EQ(in_none, 2);
    ASSERT_EQ(g.power_nets.size(), 1u);
    EXPECT_EQ(g.power_nets[0].name, "GROUND");
    ASSERT_EQ(g.power_nets[0].members.size(), 2u);
    EXPECT_EQ(g.power_nets[0].members[0].kind, design::MemberKind::power_pin);
    EXPECT_EQ(g.power_nets[0].members[0].pin_number, "7");
}

TEST(DesignData, ARunEndingOnANetErrorKeepsTheStartPinAndTheLinesEntered) {
    Design d;
    d.part("GATE", GATE_PART);
    // A closed loop of wire with no name on u1 pin 4.
    d.page("loop", R"(
part 100 100 64 "u:GATE"
line 160 100 200 100
line 200 100 200 150
line 200 150 160 150
line 160 150 160 100
)");
    DesignRun r = d.run("loop");
    EXPECT_EQ(r.status, 3);
    const design::Fatal& fatal = r.design.fatal;
    EXPECT_TRUE(fatal.ended);
    EXPECT_TRUE(fatal.net_error);
    EXPECT_EQ(fatal.start_pin, "u1-4");
    EXPECT_FALSE(fatal.stack_lines.empty());
    EXPECT_FALSE(fatal.entered_lines.empty());
    ASSERT_EQ(r.design.pages.size(), 1u);
    EXPECT_FALSE(r.design.pages[0].complete);
    EXPECT_GE(r.design.pages[0].elements.size(), 6u);
}

TEST(DesignData, FilesThatCouldNotBeReadAreProblemsOfTheirPage) {
    Design d;
    d.page("twop1", R"(
part 100 100 64 "u:NOSUCH"
)");
    DesignRun r = d.run("twop1", "p", "1 2\n");
    ASSERT_EQ(r.status, 0) << r.console;
    std::vector<design::ProblemKind> kinds;
    for (const design::Problem& p : r.design.problems) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<design::ProblemKind>{design::ProblemKind::part_not_loaded,
                                                       design::ProblemKind::page_not_opened}));
    EXPECT_EQ(r.design.problems[0].subject, "NOSUCH");
    EXPECT_EQ(r.design.problems[0].page, 0);
    EXPECT_EQ(r.design.problems[1].page, 1);
    EXPECT_FALSE(r.design.pages[1].loaded);
}

// Every instance of a unit, on any page, points to one drawing of the design;
// another unit (its own pin texts) or another part type has its own. The
// library is read afresh on every page, so a page's drawing is matched by
// what it holds, not by where the library held it.
TEST(DesignData, InstancesOfOneUnitShareOneDrawing) {
    Design d;
    d.part("GATE", GATE_PART);
    d.part("GATE2", GATE2_PART);
    d.page("sharep1", R"(
part 100 100 64 "u:GATE2"
part 300 100 65 "u:GATE2"
part 500 100 128 "u:GATE2"
)");
    d.page("sharep2", R"(
part 100 100 64 "u:GATE"
part 300 100 192 "u:GATE2"
part 500 100 193 "u:GATE2"
)");
    DesignRun r = d.run("sharep1", "p", "1 2\n");
    ASSERT_EQ(r.status, 0) << r.console;
    const design::Design& g = r.design;
    ASSERT_EQ(g.instances.size(), 6u);
    std::vector<int> drawing;
    for (const design::Instance& in : g.instances) drawing.push_back(in.drawing);
    // u1 unit 1, u1 unit 2, u2 unit 1 | u1 (GATE), u3 unit 1, u3 unit 2.
    EXPECT_EQ(drawing, (std::vector<int>{0, 1, 0, 2, 0, 1}));
    ASSERT_EQ(g.drawings.size(), 3u);
    auto pin_texts = [&](int i) {
        std::vector<std::string> texts;
        for (const Element& e : drawing_of(g, g.instances[i]).elements)
            if (e.kind == KIND_PIN) texts.push_back(e.name);
        return texts;
    };
    EXPECT_EQ(pin_texts(0), (std::vector<std::string>{"1a", "2b", "3y"}));
    EXPECT_EQ(pin_texts(1), (std::vector<std::string>{"4a", "5b", "6y"}));
    EXPECT_FALSE(pin_texts(3).empty());
    for (const design::PartDrawing& shared : g.drawings)
        EXPECT_EQ(shared.text_shift.size(), shared.elements.size());
}

}  // namespace
}  // namespace pavo
