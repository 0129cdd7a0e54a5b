// SPDX-License-Identifier: MIT
// The real pavo binary as a script uses it: the pages from --pages with
// standard input closed, every output into one folder with -o, dates from
// SOURCE_DATE_EPOCH, and the mistakes a new user makes (a misspelled root, a
// page file named with its extension, names from the drawing that would
// steer the terminal), each said on standard error with a status a script
// can act on, and no good file replaced by an empty one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using namespace pavo::test;

const fs::path RADIO = fs::path(PAVO_EXAMPLES_DIR) / "radio";

class Batch : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(build_design(PICTOOL_BINARY, RADIO, dir())); }
    const fs::path& dir() const { return scratch_.path(); }
    // pavo with the line, standard input closed unless `input` is given.
    CommandResult pavo(const std::string& line, const std::string& input = "") {
        const std::string feed = input.empty() ? " <&-" : " <<< " + shell_quote(input);
        return run_command("bash -c " + shell_quote(shell_quote(PAVO_BINARY) + " " + line + feed),
                           dir());
    }

  private:
    ScratchDir scratch_{"pavo-batch"};
};

TEST_F(Batch, PagesAnswerThePageQuestionsWithStandardInputClosed) {
    const CommandResult piped = pavo("RADIOp1 p lib", "1 2\n");
    ASSERT_EQ(piped.status, 0) << piped.err;
    const std::string net = read_text_file(dir() / "RADIO.net");
    fs::remove(dir() / "RADIO.net");
    const CommandResult given = pavo("RADIOp1 p lib --pages 1-2");
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.out, piped.out);  // the questions are put as ever
    EXPECT_EQ(given.err, "");
    EXPECT_EQ(read_text_file(dir() / "RADIO.net").substr(100), net.substr(100));
    // One page alone.
    ASSERT_EQ(pavo("--pages 2 RADIOp1 p lib").status, 0);
    EXPECT_EQ(read_text_file(dir() / "RADIO.net").find("KEY----"), std::string::npos);
}

TEST_F(Batch, APageRangeThatIsNoneIsAUsageError) {
    for (const char* range : {"2-1", "0", "1-", "-3", "a-b", "1-99999", "1--2"}) {
        const CommandResult r = pavo(std::string("--pages ") + range + " RADIOp1 p lib");
        EXPECT_EQ(r.status, 2) << range;
        EXPECT_NE(r.err.find("option --pages"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir() / "RADIO.net")) << range;
    }
}

TEST_F(Batch, OutputDirTakesEveryOutputWithARelativeName) {
    const CommandResult r =
        pavo("RADIOp1 p lib --pages 1-2 -o out --json d.json --svg pics --bom " +
             shell_quote((dir() / "abs.csv").string()));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* file : {"RADIO.net", "RADIO.ref", "d.json", "pics/RADIOp1.svg"})
        EXPECT_TRUE(fs::is_regular_file(dir() / "out" / file)) << file;
    EXPECT_TRUE(fs::is_regular_file(dir() / "abs.csv"));
    EXPECT_FALSE(fs::exists(dir() / "RADIO.net"));
}

TEST_F(Batch, SourceDateEpochMakesTwoRunsIdentical) {
    const std::string line =
        "RADIOp1 p lib --pages 1-2 --json d.json --html v.html --svg pics --kicad k.net";
    std::string first[6];
    const char* files[] = {"RADIO.net", "RADIO.ref",        "d.json",
                           "v.html",    "pics/RADIOp1.svg", "k.net"};
    for (int run = 0; run < 2; ++run) {
        // A second later: only the clock could tell the runs apart.
        if (run == 1) ::sleep(1);
        ASSERT_EQ(run_command("SOURCE_DATE_EPOCH=1700000000 " + shell_quote(PAVO_BINARY) + " " +
                                  line + " <&-",
                              dir())
                      .status,
                  0);
        for (int i = 0; i < 6; ++i) {
            const std::string text = read_text_file(dir() / files[i]);
            if (run == 0)
                first[i] = text;
            else
                EXPECT_EQ(text, first[i]) << files[i];
        }
    }
    // 1700000000 is Tue 14 Nov 2023 22:13:20 UTC; the netlist's year is
    // counted from 1900, as it always was.
    EXPECT_NE(first[0].find("Time: 22:13\r\nDate: 11/14/123 Tue\r\n"), std::string::npos)
        << first[0];
    const CommandResult bad =
        run_command("SOURCE_DATE_EPOCH=yesterday " + shell_quote(PAVO_BINARY) + " " + line, dir());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << bad.err;
}

TEST_F(Batch, ARunThatReadsNoPageKeepsTheOldFilesAndFails) {
    ASSERT_EQ(pavo("RADIOp1 p lib --pages 1-2").status, 0);
    const std::string net = read_text_file(dir() / "RADIO.net");
    const std::string ref = read_text_file(dir() / "RADIO.ref");
    for (const char* line : {"RADIOp1 p lib --pages 7-9", "-q RADIOp1 p lib --pages 3",
                             "RADIOp1.pic p lib --pages 1-2"}) {
        const CommandResult r = pavo(line);
        EXPECT_EQ(r.status, 5) << line;
        EXPECT_NE(r.err.find("no page could be read: nothing written"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("page file not found"), std::string::npos) << r.err;
        EXPECT_EQ(read_text_file(dir() / "RADIO.net"), net) << line;
        EXPECT_EQ(read_text_file(dir() / "RADIO.ref"), ref) << line;
    }
    // The page of a root given with its extension is found as a near miss.
    const CommandResult r = pavo("RADIOp1.pic p lib --pages 1-2");
    EXPECT_NE(r.err.find("RADIOP1.PIC.pic: page file not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("near misses: RADIOp1.pic"), std::string::npos) << r.err;
}

TEST_F(Batch, NamesFromTheDrawingNeverReachTheTerminalRaw) {
    write_text_file(dir() / "evil.txt",
                    "version 3\n"
                    "part 100 100 768 \"u:E\\x1b]0;OWNED\\x07\\x1b[2J\"\n"
                    "line 100 300 300 300\n"
                    "text 150 300 \"\\x1b[31mRED\\x9b\"\n");
    ASSERT_EQ(run_command(shell_quote(PICTOOL_BINARY) + " build evil.txt EVIL.pic", dir()).status,
              0);
    const CommandResult r = pavo("-q evil p lib --check");
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x9b'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("E\\x1b]0;OWNED\\x07\\x1b[2J"), std::string::npos) << r.err;
}

}  // namespace
