// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>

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

// Two GATE instances u12 and u13 whose pins 4 and 1 a wire joins.
const char* const TWO_GATES = R"(
part 100 100 768 "u:GATE"
part 300 100 832 "u:GATE"
line 160 100 280 100
text 200 100 "CLK"
)";

// Runs the whole program over small drawings and checks what a user would see: exit status,
// console text, key waits, netlist and reference list. A test writes its parts and pages into a
// Design's directory, runs it, and reads the outcome from the returned DesignRun. The directory
// outlives a run, so tests can plant older outputs beforehand or run the same design twice. In the
// pages, the third number of a part carries the instance number times 64, so 768 is instance 12
// and 832 is instance 13. A few tests reach below the whole run, with a clock of their own or a
// direct call to add_reference.
TEST(WholeRun, TheRoadOfOnePin) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("demo", TWO_GATES);
    DesignRun r = d.run("demo");
    EXPECT_EQ(r.status, 0);
    // Pin 7 is not wired on the page; its GROUND entries come with the part. Pin 4 lies 60 right
    // of a part's position and pin 1 lies 20 left of it, so the wire from 160 to 280 meets u12-4
    // and u13-1 exactly.
    EXPECT_EQ(r.net_body(), (V{"CLK----u12-4,u13-1", "GROUND----u12-7,u13-7"}));
    EXPECT_EQ(r.ref, "u12 GATE 1 1\r\nu13 GATE 1 1\r\n");
    std::string tail =
        "Loaded 5 elements\n"
        "Removed 0 non-orthogonal or small lines\n"
        "Combined 0 connecting lines\n"
        "Added 0 lines\n"
        "Loading part: GATE\n"
        "Processing part:u12\n"
        "Processing part:u13\n"
        "Number of signals found=2\n"
        "Processing time:0.0\n";
    // Only the end of the console text is compared, and the size is asserted first because the
    // subtraction would wrap round on shorter output.
    ASSERT_GE(r.console.size(), tail.size());
    EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
    EXPECT_EQ(r.key_waits, 0);
}

TEST(WholeRun, NetlistHeader) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("demo", TWO_GATES);
    DesignRun r = d.run("demo");
    V lines = r.net_lines();
    ASSERT_GE(lines.size(), 5u);
    // The directory differs from run to run, so only the start of the path and the upper-cased
    // design name at its end are checked.
    EXPECT_EQ(lines[0].rfind("Netlist for design: /", 0), 0u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "/DEMO");
    EXPECT_EQ(lines[1], "Time: 9:05");
    // The year is written as years since 1900, hence three digits from 2000 on.
    EXPECT_EQ(lines[2], "Date: 12/22/126 Tue");
    EXPECT_EQ(lines[3], "Processing time:0.0");
    EXPECT_EQ(lines[4], "Number of signals found=2");
}

TEST(WholeRun, DefaultNamesJoinThreePinsOnOneUnlabelledWire) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("demo", R"(
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
part 500 100 192 "u:GATE"
line 160 100 280 100
line 280 100 480 100
)");
    DesignRun r = d.run("demo");
    EXPECT_EQ(r.status, 0);
    // u1-4 reaches u2-1 (def0); u2-1's own trace finds def0; u2-4 is unconnected;
    // u3-1 walks back past u2-1 to the label on u1-4.
    ASSERT_FALSE(r.net_body().empty());
    EXPECT_EQ(r.net_body()[0], "def0----u1-4,u2-1,u3-1");
}

TEST(WholeRun, UnconnectedPinsAreInNoNet) {
    Design d;
    d.part("GATE", GATE_PART);
    // Pins 1 and 4 have no wire and appear nowhere, not even under a default name.
    d.page("demo", R"(part 100 100 64 "u:GATE")");
    DesignRun r = d.run("demo");
    EXPECT_EQ(r.net_body(), (V{"GROUND----u1-7"}));
}

TEST(WholeRun, APageSeriesCollectsNetsAcrossPages) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("boardp1", R"(
part 100 100 64 "u:GATE"
line 160 100 200 100
text 180 100 "DATA"
)");
    d.page("boardp2", R"(
part 100 100 128 "u:GATE"
line 40 100 80 100
text 60 100 "DATA"
)");
    // The last argument is the typed answer to the page questions. It decides which pages are
    // read, so the run covers pages 1 and 2 although the design is named by its second page.
    DesignRun r = d.run("boardp2", "p", "1 2");
    EXPECT_EQ(r.status, 0);
    // Equal labels on different pages are one net: DATA collects u1-4 from the first page and u2-1
    // from the second.
    EXPECT_EQ(r.net_body(), (V{"DATA----u1-4,u2-1", "GROUND----u1-7,u2-7"}));
    EXPECT_NE(r.console.find("Reading file "), std::string::npos);
    EXPECT_NE(r.console.find("BOARDp2\n"), std::string::npos);
    // The first and last occurrences differ only if the message was printed at least twice.
    EXPECT_NE(r.console.find("Loading part: GATE\n"), r.console.rfind("Loading part: GATE\n"))
        << "the part is loaded again for the second page";
}

TEST(WholeRun, MissingPageIsReportedAndTheRunGoesOn) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("xp1", TWO_GATES);
    // Only page 1 exists. The missing page costs one key wait and adds no nets, and the nets
    // already collected from page 1 are still written with status 0.
    DesignRun r = d.run("xp1", "p", "1 2");
    EXPECT_EQ(r.status, 0);
    // The emptied table keeps the previous page's count.
    EXPECT_NE(r.console.find("Xp2\nCan't open this file:"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find("Xp2\nLoaded 6 elements\n"), std::string::npos) << r.console;
    EXPECT_EQ(r.key_waits, 1);
    EXPECT_EQ(r.net_body(), (V{"CLK----u12-4,u13-1", "GROUND----u12-7,u13-7"}));
}

TEST(WholeRun, ConnectorsJoinPagesAndUnattachedOnesAreListed) {
    Design d;
    d.part("GATE", GATE_PART);
    // Page 1: u1 pin 4 ends at (160,100); a connector at (190,100) has its left
    // probe (188,100) on the wire and its text right of cx + 12.
    d.page("cp1", R"(
part 100 100 64 "u:GATE"
line 160 100 188 100
part 190 100 0 "CONN"
text 210 100 "SIG"
part 400 400 0 "CONN"
)");
    // Page 2: a connector attached at its right probe (cx + 20) to u2's pin 1,
    // its text left of cx.
    d.page("cp2", R"(
part 100 100 128 "u:GATE"
part 60 100 0 "CONN"
text 40 100 "SIG"
)");
    DesignRun r = d.run("cp1", "p", "1 2");
    EXPECT_EQ(r.status, 0);
    V lines = r.net_lines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[5], "******found 2 errors:");
    EXPECT_EQ(lines[6], "Unattached connector found on page 1");
    EXPECT_EQ(lines[7], "Can't find pin no. for connector on page 1");
    EXPECT_NE(r.console.find("******Found 2 errors----see netlist file\n"), std::string::npos);
    // The connector's text is an item of the net on each page.
    EXPECT_EQ(r.net_body(), (V{"def0----SIG,u1-4", "def1----SIG,u2-1", "GROUND----u1-7,u2-7"}));
}

TEST(WholeRun, OnlyNineteenErrorsAreListed) {
    Design d;
    std::string page;
    for (int i = 0; i < 11; ++i)
        page += "part " + std::to_string(100 + 100 * i) + " 500 0 \"CONN\"\n";
    d.page("e", page);
    DesignRun r = d.run("e");
    V lines = r.net_lines();
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(lines[5], "******found 19 errors:");
    EXPECT_EQ(lines[24], "Unattached connector found on page 1");
    EXPECT_NE(r.console.find("******Found 19 errors"), std::string::npos);
}

TEST(WholeRun, DrawnGroundJoinsThePowerNetOnlyWhenOneExists) {
    Design d;
    d.part("GATE", GATE_PART);
    d.part("RES", R"(
line -266 -111 -246 -111
text -262 -111 "1"
text -230 -100 "r?"
text -230 -90 "p?"
)");
    d.page("g", R"(
part 100 100 64 "u:GATE"
part 100 300 128 "r:RES"
line 160 100 200 100
part 200 100 0 "GND"
line 80 300 40 300
part 40 300 0 "GND"
)");
    DesignRun r = d.run("g");
    // The gate's pin 7 has already opened the GROUND power net, so both pins wired to a GND symbol
    // are added to it and a single signal is counted.
    EXPECT_EQ(r.net_body(), (V{"GROUND----u1-7,u1-4,r2-1"}));
    EXPECT_NE(r.console.find("Number of signals found=1\n"), std::string::npos);

    Design plain;
    plain.part("RES", R"(
line -266 -111 -246 -111
text -262 -111 "1"
text -230 -100 "r?"
text -230 -90 "p?"
)");
    plain.page("g", R"(
part 100 300 128 "r:RES"
line 80 300 40 300
part 40 300 0 "GND"
)");
    DesignRun p = plain.run("g");
    // No part here has a power pin, so there is no power net to join and GND stays an ordinary net
    // under its drawn name. The reference list is empty because the only instance is an r part.
    EXPECT_EQ(p.net_body(), (V{"GND----r2-1"}));
    EXPECT_EQ(p.ref, "");
}

// The wire leaves pin 4, runs round a rectangle and comes back to (200,100) without meeting a
// label or another pin, so the trace finds nothing to name the net by. That is fatal for the whole
// run, not just for this pin.
TEST(WholeRun, UnnamedLoopEndsTheRunWithTheNetError) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("loop", R"(
part 100 100 64 "u:GATE"
line 160 100 200 100
line 200 100 200 200
line 200 200 300 200
line 300 200 300 100
line 300 100 200 100
)");
    DesignRun r = d.run("loop");
    EXPECT_EQ(r.status, EXIT_FATAL);
    std::string tail =
        "Net error----check schematic near pin u1-4, for error:\n"
        "   a) no connector dot at line junction\n"
        "   b) break in line\n"
        "   c) line too small (less than 2 screen pixels)\n"
        "You may want to re-draw this net!\n";
    ASSERT_GE(r.console.size(), tail.size());
    EXPECT_EQ(r.console.substr(r.console.size() - tail.size()), tail);
    EXPECT_EQ(r.net, "") << "nothing of the run is written";
}

TEST(WholeRun, MissingPartIsReportedAndTheRunGoesOn) {
    Design d;
    d.page("m", R"(part 100 100 64 "u:NOPART")");
    DesignRun r = d.run("m");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.console.find("Loading part: NOPART\nError in loading:"), std::string::npos);
    EXPECT_EQ(r.key_waits, 1);
    // The entry of a part that could not be read keeps its zero words.
    EXPECT_EQ(r.ref, "u:NOPART1 NOPART 0 1\r\n");
}

TEST(WholeRun, UnwritableNetlistIsADiskError) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("w", TWO_GATES);
    // A directory under the output's name cannot be replaced by a file, so writing the netlist
    // fails whatever the permissions are.
    std::filesystem::create_directory(d.dir() + "/W.net");
    DesignRun r = d.run("w");
    EXPECT_EQ(r.status, 1);
    // The message with its line end is exactly 25 characters long.
    EXPECT_EQ(r.console.substr(r.console.size() - 25), "Disk error----push ENTER\n");
    EXPECT_EQ(r.key_waits, 1);
}

TEST(WholeRun, FullDiskWhileWritingTheNetlistIsADiskError) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("w", TWO_GATES);
    const std::string old_net = "an older netlist\r\n";
    std::ofstream(d.dir() + "/W.net", std::ios::binary) << old_net;
    // Declared outside the block so that the result outlives the limit, which must be gone before
    // the checks that follow.
    DesignRun r;
    {
        // The header alone is longer than this.
        testing::FileSizeLimit limit(64);
        r = d.run("w");
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console.substr(r.console.size() - 25), "Disk error----push ENTER\n");
    EXPECT_EQ(r.key_waits, 1);
    EXPECT_EQ(testing::read_file(d.dir() + "/W.net"), old_net) << "the old netlist survives";
    EXPECT_FALSE(std::filesystem::exists(d.dir() + "/W.ref"))
        << "no reference list after a failed netlist";
    EXPECT_NE(r.errors.find("W.net: File too large"), std::string::npos) << r.errors;
}

TEST(WholeRun, FailedCloseOfTheReferenceListGivesStatus255) {
    // Sixty unwired gates: their reference list is longer than their netlist.
    std::string page;
    for (int i = 1; i <= 60; ++i)
        page += "part " + std::to_string(100 + 200 * (i % 10)) + " " +
                std::to_string(100 + 100 * (i / 10)) + " " + std::to_string(64 * i) +
                " \"u:GATE\"\n";
    Design d;
    d.part("GATE", GATE_PART);
    d.page("w", page);
    // An unlimited first run supplies the sizes for the limit and the console text and netlist to
    // compare with. It also leaves a W.ref behind, which is then overwritten with the old list.
    DesignRun whole = d.run("w");
    ASSERT_EQ(whole.status, 0);
    ASSERT_GT(whole.ref.size(), whole.net.size());
    const std::string old_ref = "an older reference list\r\n";
    std::ofstream(d.dir() + "/W.ref", std::ios::binary) << old_ref;
    DesignRun r;
    {
        // Halfway between the two sizes, the netlist fits and the longer reference list does not.
        // Sizes of 10 and 11 would still work: the limit rounds down to 10, which admits the first
        // and stops the second.
        testing::FileSizeLimit limit(static_cast<long>(whole.net.size() + whole.ref.size()) / 2);
        r = d.run("w");
    }
    // Unlike a failed netlist, this neither waits for a key nor writes to the console; the status
    // and the error stream are the only signs. The new netlist is already in place and stays.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.key_waits, 0);
    EXPECT_EQ(r.console, whole.console) << "no console message";
    EXPECT_EQ(r.net, whole.net);
    EXPECT_EQ(testing::read_file(d.dir() + "/W.ref"), old_ref) << "the old list survives";
    EXPECT_NE(r.errors.find("W.ref: File too large"), std::string::npos) << r.errors;
    EXPECT_EQ(testing::list_dir(d.dir()), (V{"W.net", "W.ref", "lib", "w.pic"}))
        << "no temporary file is left";
}

// An output name that is a symbolic link (matched without regard to case,
// as any existing output) is replaced by the new file; what the link points
// to is never written.
TEST(WholeRun, OutputLinksAreReplacedNotWrittenThrough) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("w", TWO_GATES);
    testing::TempDir outside;
    const std::string victim = outside.write("victim", "keep me\n");
    // The name differs in case from the W.net the run would otherwise create, so this link is
    // replaced only if existing outputs are matched without regard to case.
    std::filesystem::create_symlink(victim, d.dir() + "/w.NET");
    std::filesystem::create_symlink(victim, d.dir() + "/W.ref");
    DesignRun r = d.run("w");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(testing::read_file(victim), "keep me\n");
    EXPECT_FALSE(std::filesystem::is_symlink(d.dir() + "/w.NET"));
    EXPECT_FALSE(std::filesystem::is_symlink(d.dir() + "/W.ref"));
    // The new netlist keeps the existing spelling w.NET, so it is loaded from there before its
    // body is taken apart.
    r.net = testing::read_file(d.dir() + "/w.NET");
    EXPECT_EQ(r.net_body(), (V{"CLK----u12-4,u13-1", "GROUND----u12-7,u13-7"}));
    EXPECT_EQ(r.ref, "u12 GATE 1 1\r\nu13 GATE 1 1\r\n");
}

// An output that is a link to a device is written through the link, into
// the device, and stays a link: /dev/null takes the netlist, /dev/full
// fails the reference list's close (status 255, as a full disk does).
TEST(WholeRun, OutputLinksToDevicesAreWrittenInPlace) {
    // Not every system or sandbox offers these devices, and without them the test could not tell a
    // wrong result from a missing device.
    if (access("/dev/full", W_OK) != 0 || access("/dev/null", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/null and /dev/full";
    Design d;
    d.part("GATE", GATE_PART);
    d.page("w", TWO_GATES);
    std::filesystem::create_symlink("/dev/null", d.dir() + "/W.net");
    std::filesystem::create_symlink("/dev/full", d.dir() + "/W.ref");
    DesignRun r = d.run("w");
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.errors.find("cannot write " + d.dir() + "/W.ref: No space left on device"),
              std::string::npos)
        << r.errors;
    EXPECT_TRUE(std::filesystem::is_symlink(d.dir() + "/W.net"));
    EXPECT_TRUE(std::filesystem::is_symlink(d.dir() + "/W.ref"));
    // The four entries are the two links, the page and the library directory.
    EXPECT_EQ(testing::list_dir(d.dir()).size(), 4u) << "no temporary file beside them";
}

// A run that runs out of memory while its netlist is half written: the
// message, the fatal status, the old netlist as it was and no temporary file.
TEST(WholeRun, RunningOutOfMemoryEndsTheRunAndKeepsTheOldNetlist) {
    // Fails once the summary has begun, that is while the netlist is open.
    struct FailingClock : platform::Clock {
        explicit FailingClock(const platform::ScriptConsole& console) : console(console) {}
        // The console text serves as the trigger: readings taken before the summary succeed with
        // all zeros, which gives the time 0.0, and the first one after it throws.
        platform::ClockReading now() override {
            if (console.output.find("Processing time:") != std::string::npos)
                throw std::bad_alloc();
            return {};
        }
        // A reference, not a copy, so that each reading sees the output written so far; the
        // console must outlive the clock.
        const platform::ScriptConsole& console;
    };
    Design d;
    d.part("GATE", GATE_PART);
    d.page("w", TWO_GATES);
    std::ofstream(d.dir() + "/W.net", std::ios::binary) << "old\r\n";
    platform::ScriptConsole console;
    FailingClock clock(console);
    platform::Allocator allocator;
    platform::Platform platform{console, clock, allocator};
    // Called directly because the run has to use the failing clock.
    int status = run_netlister(platform, {d.dir() + "/w", "p", d.lib_dir()}).status;
    EXPECT_EQ(status, EXIT_FATAL);
    const std::string tail = "Processing time:0.0\nNot enough memory----quitting\n";
    ASSERT_GE(console.output.size(), tail.size());
    EXPECT_EQ(console.output.substr(console.output.size() - tail.size()), tail);
    EXPECT_EQ(testing::read_file(d.dir() + "/W.net"), "old\r\n");
    // There is no W.ref either: the run ended before the reference list was put in place.
    EXPECT_EQ(testing::list_dir(d.dir()), (V{"W.net", "lib", "w.pic"}));
}

TEST(WholeRun, UsageMessageEndsWithTheUsageStatus) {
    Design d;
    // Two arguments are too few for a command line, as the library path is missing.
    DesignRun r = d.run_args({"demo", "p"}, "", "demo");
    EXPECT_EQ(r.status, EXIT_USAGE);
    EXPECT_NE(r.console.find("Incorrect command line format\n"), std::string::npos);
}

// Runs the design "<dir>/d" at the given moment and returns the netlist's lines.
V netlist_at(const platform::ClockReading& moment) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("d", R"(part 100 100 64 "u:GATE")");
    TestRun t;
    t.clock.reading = moment;
    EXPECT_EQ(run_netlister(t.platform, {d.dir() + "/d", "p", d.lib_dir()}).status, 0);
    std::string net = testing::read_file(std::filesystem::path(d.dir()) / "D.net");
    V lines;
    // Only text closed by CR LF becomes a line; anything after the last pair is dropped.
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
    // A reading lists hour, minute, second, hundredths, day, month, year and weekday, with Sunday
    // as 0. Minutes and days are padded to two digits, hours and months are not. The year is less
    // 1900, so 1990 gives 90 and 2000 gives 100.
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
    // An empty ref text alone could also mean that no file was written, so the file's presence is
    // checked separately.
    EXPECT_TRUE(std::filesystem::exists(d.dir() + "/R.ref"));
    EXPECT_EQ(r.ref, "");
    EXPECT_EQ(r.console.find("errors"), std::string::npos);
}

// Shifting by 6 puts n where the instance number is kept, so the designators run from 1 to 511 and
// are all different. The table takes 509 of them; the 510th is announced and then ends the run
// before any output is written.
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
    // All instances share one part name, and its failed load is reported once rather than for each
    // instance.
    EXPECT_EQ(r.key_waits, 1) << "only the missing part file waits";
    EXPECT_EQ(r.net, "");
}

// Names differing only in case are separate entries. A repeated name is ignored even when its part
// differs, so u1 keeps the line of its first call. Entries count from 1.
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
    // The three signals are the connector's empty net, SIG and GROUND. The text at 170 lies left
    // of 190 + 12 = 202, so it is no use to the connector but still labels the wire.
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
    // Default and drawn names share one name space: the wiring of u1-4 is given def0, and u2-4,
    // whose label reads def0, is filed in the same net. LONE is written although it holds a single
    // pin.
    EXPECT_EQ(r.net_body(),
              (V{"def0----u1-4,u2-1,u2-4", "LONE----u3-4", "GROUND----u1-7,u2-7,u3-7"}));
}

// What the page pass files for each trace.
TEST(PagePassTraces, DefaultNamesAndLabels) {
    struct Case {
        const char* what;
        const char* page;
        std::vector<std::string> body;
    };
    using testing::Design;
    // The instance numbers are 768 / 64 = 12 up to 960 / 64 = 15. In the second case u12-1 and
    // u13-4 have no wire; if they used up default numbers, the second wiring would not be def1. In
    // the first case the dot marks the branch at (220,100), and the traces starting from u13-1 and
    // u14-1 must find the existing def0 instead of opening new nets.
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
        // A fresh design for each case, so no page or output of an earlier case can be picked up.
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
