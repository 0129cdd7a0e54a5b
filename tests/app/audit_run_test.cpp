// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "app/pavo.h"
#include "nets/reference_table.h"
#include "support/design.h"
#include "trace/connector_errors.h"

namespace pavo {
namespace {

using testing::Design;
using testing::DesignRun;
using testing::GATE_PART;
using testing::TestRun;
using V = std::vector<std::string>;

// Runs the design "<dir>/d" at the given moment and returns the netlist's lines.
V netlist_at(const platform::ClockReading& moment) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("d", R"(part 100 100 64 "u:GATE")");
    TestRun t;
    t.clock.reading = moment;
    EXPECT_EQ(run_pavo(t.platform, {d.dir() + "/d", "p", d.lib_dir()}), 0);
    std::string net = testing::read_file(std::filesystem::path(d.dir()) / "D.net");
    V lines;
    for (std::size_t start = 0, end; (end = net.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(net.substr(start, end - start));
    return lines;
}

TEST(RunSummary, TimeAndDateLinesOfTheHeader) {
    struct Case {
        platform::ClockReading moment;
        std::string time, date;
    };
    const Case cases[] = {
        {{9, 5, 0, 0, 3, 7, 1990, 0}, "Time: 9:05", "Date: 7/03/90 Sun"},
        {{0, 0, 0, 0, 1, 1, 2000, 6}, "Time: 0:00", "Date: 1/01/100 Sat"},
        {{23, 59, 59, 99, 31, 12, 1999, 5}, "Time: 23:59", "Date: 12/31/99 Fri"},
    };
    for (const Case& c : cases) {
        V lines = netlist_at(c.moment);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[1], c.time);
        EXPECT_EQ(lines[2], c.date);
    }
}

TEST(RunSummary, NoUInstancesGiveAnEmptyReferenceList) {
    Design d;
    d.part("RES", R"(
line -266 -111 -246 -111
text -262 -111 "1"
text -230 -100 "r?"
)");
    d.page("r", R"(part 100 100 64 "r:RES")");
    DesignRun r = d.run("r");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::exists(d.dir() + "/R.ref"));
    EXPECT_EQ(r.ref, "");
    EXPECT_EQ(r.console.find("errors"), std::string::npos);
}

TEST(RefList, The510thDesignatorEndsTheRunWithoutAKeyWait) {
    Design d;
    std::string page;
    for (int n = 1; n <= 511; ++n) page += "part 0 0 " + std::to_string(n << 6) + " \"u:NOPART\"\n";
    d.page("many", page);
    DesignRun r = d.run("many");
    EXPECT_EQ(r.status, EXIT_FATAL);
    const std::string tail = "Processing part:u:NOPART510\nToo many reference numbers\n";
    ASSERT_GE(r.console.size(), tail.size());
    EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
    EXPECT_EQ(r.key_waits, 1) << "only the missing part file waits";
    EXPECT_EQ(r.net, "");
}

TEST(RefList, DesignatorsAreComparedExactly) {
    TestRun t;
    add_reference(t.run->refs, t.run->record, t.run->console, 1, "u1", "GATE", 2);
    add_reference(t.run->refs, t.run->record, t.run->console, 0, "U1", "GATE", 2);
    add_reference(t.run->refs, t.run->record, t.run->console, 0, "u1", "OTHER", 4);
    const RefTable& refs = t.run->refs;
    ASSERT_EQ(refs.ref_count, 2);
    EXPECT_EQ(refs.ref_names[1], "u1");
    EXPECT_EQ(refs.ref_lines[1], "GATE 1 2");
    EXPECT_EQ(refs.ref_names[2], "U1");
    EXPECT_EQ(refs.ref_lines[2], "GATE 0 2");
}

TEST(PagePass, AConnectorWithoutTextMakesAnEmptyNetThatIsCountedButNotWritten) {
    Design d;
    d.part("GATE", GATE_PART);
    // The connector comes first; its text stands left of cx + 12, so it takes none.
    d.page("c", R"(
part 190 100 0 "CONN"
part 100 100 64 "u:GATE"
line 160 100 188 100
text 170 100 "SIG"
)");
    DesignRun r = d.run("c");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.console.find("Loading part: GATE\n0-length strings!\nProcessing part:u1\n"),
              std::string::npos)
        << r.console;
    EXPECT_NE(r.console.find("Number of signals found=3\n"), std::string::npos);
    EXPECT_EQ(r.net_body(), (V{"SIG----u1-4", "GROUND----u1-7"}));
}

TEST(PagePass, NamedAndDefaultNets) {
    Design d;
    d.part("GATE", GATE_PART);
    // u1 pin 1 is unconnected; u1 pin 4 and u2 pin 1 share an unlabelled wire;
    // u2 pin 4 has a label def0 of its own and reaches no pin; u3 pin 4 has
    // a label and reaches no pin.
    d.page("n", R"(
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
line 160 100 280 100
line 360 100 400 100
text 380 100 "def0"
part 100 300 192 "u:GATE"
line 160 300 200 300
text 180 300 "LONE"
)");
    DesignRun r = d.run("n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.net_body(),
              (V{"def0----u1-4,u2-1,u2-4", "LONE----u3-4", "GROUND----u1-7,u2-7,u3-7"}));
}

}  // namespace
}  // namespace pavo
