// SPDX-License-Identifier: MIT
#include "app/setup.h"

#include <gtest/gtest.h>

#include "model/tables.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using testing::TestRun;

// Checks the set-up step alone: how arguments and typed answers become the run's settings, and how
// bad input or too little memory ends the run. Tests build a TestRun with scripted input, pass it
// through set_up(), then compare the status, the settings and the console text. Three or more
// arguments make a command line and two give the usage message, while none or one starts the
// interactive questions. Settings are checked only after a result of -1, which means that set-up
// finished.
const std::string USAGE =
    "Incorrect command line format\n"
    "Correct usage for one file netlist is:\n"
    "pavo <filename> <pinmode> <library path>\n"
    "Use p or n for <pinmode> (see manual)\n";

const std::string PAGE_QUESTIONS = "Enter first drawing page:Enter final drawing page:";

// Runs set-up alone; returns the exit status when it ended the run, else -1.
int set_up(TestRun& t, const std::vector<std::string>& args) {
    // Set-up ends a run by throwing, so the status can be caught here and the test process goes
    // on. Any other exception passes through and fails the test.
    try {
        set_up_run(*t.run, args);
    } catch (const platform::RunEnd& end) {
        return end.status;
    }
    return -1;
}

TEST(Banner, LinesAreFortySevenWide) {
    std::string banner = BANNER;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = banner.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(banner.substr(start, nl - start));
    // The text ends with an empty line, which counts as the fourth.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(47, '*'));
    EXPECT_EQ(lines[1].size(), 47u);
    EXPECT_EQ(lines[1].rfind("* PAVO V2.8", 0), 0u);
    EXPECT_EQ(lines[1].substr(45), " *");
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], "");
}

// One accepted command line: the arguments, the typed answers, the settings expected from them,
// and the questions expected after the banner.
struct CommandLineCase {
    std::vector<std::string> args;
    std::string input;
    std::string design_name;
    int multi_page;
    int first_page, last_page;
    int no_pin_designators;
    std::string library_path;
    std::string questions;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, SettlesTheSettings) {
    const CommandLineCase& c = GetParam();
    TestRun t(c.input);
    ASSERT_EQ(set_up(t, c.args), -1) << t.console.output;
    const Settings& s = t.run->settings;
    EXPECT_EQ(s.design_name, c.design_name);
    EXPECT_EQ(s.multi_page, c.multi_page);
    EXPECT_EQ(s.first_page, c.first_page);
    EXPECT_EQ(s.last_page, c.last_page);
    EXPECT_EQ(s.no_pin_designators, c.no_pin_designators);
    EXPECT_EQ(s.library_path, c.library_path);
    EXPECT_EQ(s.net_file_name, c.design_name + ".net");
    EXPECT_EQ(s.ref_file_name, c.design_name + ".ref");
    // The whole console text is compared, so an unexpected extra question fails the case as well.
    EXPECT_EQ(t.console.output, std::string(BANNER) + c.questions);
}

// A name ending in p or P and one or two digits is a page of a series: demop3 gives the root DEMO,
// and p1 an empty root. Three digits, as in boardp123, or none leave the name whole. The pin mode
// goes by its first letter, so pins counts as p. The library path is cut at a line feed, then gets
// a backslash even if it already ends in one. Upper-casing changes ASCII letters only, leaving the
// bytes of an accented letter alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandLineCase{{"demo", "p", "lib"}, "", "DEMO", 0, 1, 1, 0, "lib\\", ""},
        CommandLineCase{{"demop3", "n", "lib"}, "2 4", "DEMO", 1, 2, 4, 1, "lib\\", PAGE_QUESTIONS},
        CommandLineCase{{"DemoP3", "p", "lib"}, "1 1", "DEMO", 1, 1, 1, 0, "lib\\", PAGE_QUESTIONS},
        CommandLineCase{
            {"boardp12", "p", "lib\\"}, "1 2", "BOARD", 1, 1, 2, 0, "lib\\\\", PAGE_QUESTIONS},
        CommandLineCase{{"boardp123", "pins", "lib"}, "", "BOARDP123", 0, 1, 1, 0, "lib\\", ""},
        CommandLineCase{{"p1", "p", "x"}, "5 5", "", 1, 5, 5, 0, "x\\", PAGE_QUESTIONS},
        CommandLineCase{{"P", "p", "x"}, "", "P", 0, 1, 1, 0, "x\\", ""},
        // A final page below the first asks both questions again.
        CommandLineCase{
            {"ap1", "p", "x"}, "3 2 3 3", "A", 1, 3, 3, 0, "x\\", PAGE_QUESTIONS + PAGE_QUESTIONS},
        CommandLineCase{{"a", "p", "lib\npart", "extra"}, "", "A", 0, 1, 1, 0, "lib\\", ""},
        CommandLineCase{{"a", "p", "\nlib"}, "", "A", 0, 1, 1, 0, "\\", ""},
        CommandLineCase{
            {"\xc3\xa9t\xc3\xa9", "n", "l"}, "", "\xc3\xa9T\xc3\xa9", 0, 1, 1, 1, "l\\", ""}));

// A refused command line, with the questions that are still asked before the refusal.
struct UsageCase {
    std::vector<std::string> args;
    std::string input;
    std::string questions;
};

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineUsage, PrintsUsageAndEndsWithTheUsageStatus) {
    const UsageCase& c = GetParam();
    TestRun t(c.input);
    EXPECT_EQ(set_up(t, c.args), EXIT_USAGE);
    EXPECT_EQ(t.console.output, std::string(BANNER) + c.questions + USAGE);
}

// The pin mode must be lower case, and an empty library path is refused like a missing one. For a
// page of a series the page questions come first, so even a wrong mode or a missing path is
// noticed only after both answers.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineUsage,
                         ::testing::Values(UsageCase{{"demo", "x", "lib"}, "", ""},
                                           UsageCase{{"demo", "P", "lib"}, "", ""},
                                           UsageCase{{"demo", "", "lib"}, "", ""},
                                           UsageCase{{"demo", "p"}, "", ""},
                                           UsageCase{{"demo", "p", ""}, "", ""},
                                           UsageCase{{"demop2", "x", "lib"}, "1 2", PAGE_QUESTIONS},
                                           UsageCase{{"demop2", "p"}, "1 2", PAGE_QUESTIONS}));

// Command-line words have no length limit, unlike typed ones.
TEST(CommandLine, VeryLongArgumentsAreKeptWhole) {
    std::string name(5000, 'a');
    std::string path(5000, 'b');
    TestRun t;
    ASSERT_EQ(set_up(t, {name, "p", path}), -1);
    EXPECT_EQ(t.run->settings.design_name, std::string(5000, 'A'));
    EXPECT_EQ(t.run->settings.library_path, path + "\\");
}

// A typed name is neither upper-cased nor stripped of its page ending, so boardP3 stays whole, yet
// the run still covers several pages. The pin question is repeated until the answer fits: x and q
// are refused, n is taken.
TEST(Interactive, AsksEveryQuestionAndKeepsTheNameAsTyped) {
    TestRun t("boardP3 1 2 mylib x q n");
    ASSERT_EQ(set_up(t, {"ignored"}), -1);
    const Settings& s = t.run->settings;
    EXPECT_EQ(s.design_name, "boardP3");
    EXPECT_EQ(s.multi_page, 1);
    EXPECT_EQ(s.first_page, 1);
    EXPECT_EQ(s.last_page, 2);
    EXPECT_EQ(s.library_path, "mylib\\");
    EXPECT_EQ(s.no_pin_designators, 1);
    EXPECT_EQ(s.net_file_name, "boardP3.net");
    const std::string pin_question =
        "Enter \"p\" for listing with pin designators\n      or \"n\" for no designators:";
    EXPECT_EQ(t.console.output, std::string(BANNER) + "Enter drawing root name:" + PAGE_QUESTIONS +
                                    "Enter local library pathname:" + pin_question + pin_question +
                                    pin_question);
}

// The rest of the long word is discarded. If it stayed in the input, the first page question would
// read r's and end the run.
TEST(Interactive, WordsLongerThan81CharactersAreCut) {
    TestRun t(std::string(200, 'r') + " 1 1 lib p");
    ASSERT_EQ(set_up(t, {}), -1);
    EXPECT_EQ(t.run->settings.design_name, std::string(81, 'r'));
}

struct EndedInput {
    std::string input;
    std::string tail;
};

class InteractiveEndsEarly : public ::testing::TestWithParam<EndedInput> {};

TEST_P(InteractiveEndsEarly, EndsTheRunWithAMessage) {
    TestRun t(GetParam().input);
    EXPECT_EQ(set_up(t, {}), 2);
    const std::string& out = t.console.output;
    ASSERT_GE(out.size(), GetParam().tail.size());
    EXPECT_EQ(out.substr(out.size() - GetParam().tail.size()), GetParam().tail);
}

// The message starts with a line end because the cursor still stands behind the question. A wrong
// pin mode is asked for again until the input runs out, whereas a word that is no page number ends
// the run at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, InteractiveEndsEarly,
    ::testing::Values(
        EndedInput{"", "Enter drawing root name:\nNo more input----quitting\n"},
        EndedInput{"demo 1", "Enter final drawing page:\nNo more input----quitting\n"},
        EndedInput{"demo 1 2 lib", "or \"n\" for no designators:\nNo more input----quitting\n"},
        EndedInput{"demo 1 2 lib x y", "designators:\nNo more input----quitting\n"},
        EndedInput{"demo one", "Enter first drawing page:\nNot a page number: one----quitting\n"}));

// A sign is accepted and reading stops at the first character that is no digit, so +7x gives 7.
// Negative pages are allowed as long as the last is not below the first.
TEST(Interactive, PageNumbersReadLikeDecimalScans) {
    TestRun t("d -3 +7x lib p");
    ASSERT_EQ(set_up(t, {}), -1);
    EXPECT_EQ(t.run->settings.first_page, -3);
    EXPECT_EQ(t.run->settings.last_page, 7);
}

TEST(SecondsOfDay, UsesSinglePrecisionHundredths) {
    TestRun t;
    t.clock.reading = {13, 45, 30, 57};
    // The whole seconds are 825 * 60 + 30 = 49530, and 0.57 is added in float. The comparison is
    // exact, so the sum must be formed in this precision; double arithmetic could round
    // differently.
    float expected = static_cast<float>((13 * 60 + 45) * 60 + 30) + 57 * 0.01f;
    EXPECT_EQ(seconds_of_day(*t.run), expected);
}

TEST(Allocation, TooLittleMemoryForThePageTableEndsBeforeTheBanner) {
    TestRun t;
    // The slot table and PIC_SLOTS - 1 records succeed; the last record fails.
    t.allocator.fail_after(PIC_SLOTS);
    EXPECT_EQ(set_up(t, {"demo", "p", "lib"}), EXIT_FATAL);
    // The banner is absent, so the tables are allocated before anything is printed.
    EXPECT_EQ(t.console.output, "Not enough memory for PIC array----quitting\n");
}

TEST(Allocation, TooLittleMemoryForTheLibraryTable) {
    TestRun t;
    // The first 2011 allocations succeed, enough to complete the page table, so the failure falls
    // in the library table and brings its own message.
    t.allocator.fail_after(2001 + 10);
    EXPECT_EQ(set_up(t, {"demo", "p", "lib"}), EXIT_FATAL);
    EXPECT_EQ(t.console.output, "Not enough memory for library array----quitting\n");
}

}  // namespace
}  // namespace pavo
