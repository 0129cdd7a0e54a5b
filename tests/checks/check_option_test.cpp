// SPDX-License-Identifier: MIT
// --check, --check-ignore, --check-report and --strict through the whole
// program, in-process: the findings on standard error, the netlister's own
// text and files untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/pavo_main.h"
#include "support/check_designs.h"

namespace pavo::testing {
namespace {

struct MainRun {
    int status = -1;
    std::string out;    // standard output
    std::string notes;  // standard error
    std::string net, ref;
};

MainRun run_main(Design& d, std::vector<std::string> options, const std::string& root,
                 const std::string& input = "") {
    TestRun t(input);
    t.clock.reading = {9, 5, 0, 0, 22, 12, 2026, 2};
    options.push_back(d.dir() + "/" + root);
    options.push_back("p");
    options.push_back(d.lib_dir());
    MainRun r;
    r.status = pavo_main(t.platform, options);
    r.out = t.console.output;
    r.notes = t.console.notes;
    for (const auto& entry : std::filesystem::directory_iterator(d.dir())) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".net")) r.net = read_file(entry.path());
        if (name.ends_with(".ref")) r.ref = read_file(entry.path());
    }
    return r;
}

// u1-4 to u2-1 with a branch down to u3 that lacks its dot, a stray dot,
// and u4 whose part type is missing.
const char* const FAULTY = R"(
version 3
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
line 160 100 280 100
line 80 100 60 100
text 70 97 "A"
line 360 100 380 100
text 370 97 "A"
line 220 100 220 160
part 240 160 192 "u:GATE"
line 300 160 320 160
text 310 157 "A"
dot 400 50
part 500 300 256 "u:NOPART"
)";

TEST(CheckOption, FindingsGoToStandardErrorSortedAndCounted) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", FAULTY);
    MainRun r = run_main(d, {"--check"}, "chk");
    EXPECT_EQ(r.status, 0);
    // By page, then y, then x: the dot (y 50), the T (y 100), u3's input
    // (y 160, in no net now), u4 (y 300).
    // The netlister's problem first, whatever the options, then the findings.
    const std::string expected =
        "pavo: " + d.lib_dir() +
        "\\NOPART.pic: part not loaded (\"Error in loading:" + d.lib_dir() +
        "\\NOPART\")\n"
        "page 1 (400,50): warning W106: this junction dot lies on no line or pin: remove it, or "
        "draw the junction it was meant for\n"
        "page 1 (220,100): warning W101: this wire end meets the middle of another wire without "
        "a junction dot, so the two stay apart: add a dot if they should join\n"
        "page 1 (220,160): warning W203: pin u3-1 is in no net: wire it to its signal, or leave "
        "it if it is meant to be unused\n"
        "page 1 (500,300): error E302: the part type 'NOPART' of u:NOPART4 could not be loaded "
        "from the library (Error in loading:" +
        d.lib_dir() + "\\NOPART), so its pins are in no net: add " + d.lib_dir() +
        "\\NOPART.pic or correct the part's name\n"
        "pavo: check: 4 findings: 1 error, 3 warnings, 0 notes (errors fail the run only with "
        "--strict)\n";
    EXPECT_EQ(r.notes, expected);
}

TEST(CheckOption, LeavesTheNetlistersTextAndFilesAsTheyAre) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", FAULTY);
    MainRun plain = run_main(d, {}, "chk");
    MainRun checked = run_main(d, {"--check", "--check-report", d.dir() + "/report.json"}, "chk");
    EXPECT_EQ(checked.out, plain.out);
    EXPECT_EQ(checked.net, plain.net);
    EXPECT_EQ(checked.ref, plain.ref);
    EXPECT_EQ(checked.status, plain.status);
    EXPECT_FALSE(plain.net.empty());
    // The missing part is said on stderr, with or without the checks.
    EXPECT_EQ(plain.notes.find("pavo: check:"), std::string::npos) << plain.notes;
    EXPECT_NE(plain.notes.find("part not loaded"), std::string::npos) << plain.notes;
}

TEST(CheckOption, IgnoredCodesAreLeftOut) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", FAULTY);
    MainRun r = run_main(d, {"--check-ignore=W106,w203", "--check"}, "chk");
    EXPECT_EQ(r.notes.find("W106"), std::string::npos) << r.notes;
    EXPECT_EQ(r.notes.find("W203"), std::string::npos) << r.notes;
    EXPECT_NE(r.notes.find("W101"), std::string::npos) << r.notes;
    EXPECT_NE(r.notes.find("pavo: check: 2 findings: 1 error, 1 warning, 0 notes"),
              std::string::npos)
        << r.notes;
}

TEST(CheckOption, AnUnknownCodeOrAnIgnoreWithoutChecksIsAUsageError) {
    struct Case {
        std::vector<std::string> options;
        const char* said;
    };
    for (const Case& c : {Case{{"--check-ignore=W106,X999", "--check"},
                               "pavo: --check-ignore: no check has the code X999"},
                          Case{{"--check-ignore=W106"}, "needs --check or --check-report"}}) {
        Design d;
        d.part("GATE", GATE_PART);
        d.page("chk", FAULTY);
        MainRun r = run_main(d, c.options, "chk");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.notes.find(c.said), std::string::npos) << r.notes;
        EXPECT_EQ(r.out, "");  // before the run
        EXPECT_EQ(r.net, "");
    }
}

TEST(CheckOption, StrictFailsOnAnErrorFindingOnly) {
    struct Case {
        std::vector<std::string> options;
        int status;
    };
    const std::vector<Case> cases = {
        {{"--check"}, 0},
        {{"--check", "--strict"}, 4},
        // The missing part is also a problem the netlister noted.
        {{"--check-ignore=E302", "--check", "--strict"}, 4},
    };
    for (const Case& c : cases) {
        Design d;
        d.part("GATE", GATE_PART);
        d.page("chk", FAULTY);
        EXPECT_EQ(run_main(d, c.options, "chk").status, c.status) << c.options.size();
    }
    // Warnings alone do not fail a strict run.
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", R"(
part 100 100 64 "u:GATE"
dot 400 50
)");
    MainRun r = run_main(d, {"--check", "--strict"}, "chk");
    EXPECT_EQ(r.status, 0) << r.notes;
    EXPECT_NE(r.notes.find("W106"), std::string::npos);
}

TEST(CheckOption, StrictCountsTheErrorsWhateverOutputsFollow) {
    // The findings go once no later output reads them: --strict counts the
    // errors alike with pictures after the checks and without.
    std::string said;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--check", "--strict"},
          std::vector<std::string>{"--check", "--strict", "--svg", "SVG"},
          std::vector<std::string>{"--check-report", "REPORT", "--strict", "--html", "HTML"}}) {
        Design d;
        d.part("GATE", GATE_PART);
        d.page("chk", FAULTY);
        std::vector<std::string> named = options;
        for (std::string& o : named)
            if (o == "SVG" || o == "REPORT" || o == "HTML") o = d.dir() + "/" + o;
        const MainRun r = run_main(d, named, "chk");
        EXPECT_EQ(r.status, 4) << r.notes;
        const std::size_t at = r.notes.find("pavo: --strict: ");
        ASSERT_NE(at, std::string::npos) << r.notes;
        const std::string line = r.notes.substr(at, r.notes.find('\n', at) - at);
        EXPECT_NE(line.find(" check error"), std::string::npos) << line;
        if (said.empty()) said = line;
        EXPECT_EQ(line, said);
    }
}

TEST(CheckOption, ReportAloneWritesTheFileAndPrintsNoFindings) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", FAULTY);
    const std::string report = d.dir() + "/out/report.json";
    std::filesystem::create_directories(d.dir() + "/out");
    MainRun r = run_main(d, {"--check-report", report}, "chk");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.notes.find("W101"), std::string::npos) << r.notes;
    EXPECT_EQ(r.notes.find("pavo: check:"), std::string::npos) << r.notes;
    const std::string json = read_file(report);
    EXPECT_NE(json.find("\"code\": \"W101\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"error\": 1"), std::string::npos) << json;
}

TEST(CheckOption, AnUnwritableReportFailsTheRunWithStatusOne) {
    Design d;
    d.part("GATE", GATE_PART);
    d.page("chk", FAULTY);
    MainRun r = run_main(d, {"--check-report", d.dir() + "/no/such/dir/report.json"}, "chk");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.notes.find("pavo: cannot write " + d.dir() + "/no/such/dir/report.json"),
              std::string::npos)
        << r.notes;
}

TEST(CheckOption, ARunThatEndsEarlyIsCheckedAsFarAsItWent) {
    Design d;
    d.part("GATE", GATE_PART);
    // u1 pin 1 ends on a closed square of wires that carries no name; a dot
    // on no line stands before it.
    d.page("loop", R"(
version 3
dot 400 50
line 180 100 140 100
line 140 100 140 60
line 140 60 180 60
line 180 60 180 100
part 200 100 64 "u:GATE"
)");
    MainRun r = run_main(d, {"--check"}, "loop");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.notes.find("pavo: check: the run ended early; checking what was traced up to "
                           "there\n"),
              std::string::npos)
        << r.notes;
    EXPECT_NE(r.notes.find("page 1 (180,100): error E409: the run ended early (Net error----check "
                           "schematic near pin u1-1, for error: a) no connector dot at line "
                           "junction b) break in line c) line too small (less than 2 screen "
                           "pixels) You may want to re-draw this net!)"),
              std::string::npos)
        << r.notes;
    EXPECT_NE(r.notes.find("page 1 (400,50): warning W106"), std::string::npos) << r.notes;
}

}  // namespace
}  // namespace pavo::testing
