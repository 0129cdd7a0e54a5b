// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pavo {
namespace {

using Args = std::vector<std::string>;
using Action = CommandLine::Action;

struct LineCase {
    Args args;
    Action action;
    Args arguments;  // what the netlister gets
};

class ParseCommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLine, SplitsOptionsFromTheNetlistersArguments) {
    const LineCase& c = GetParam();
    CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.action, c.action) << line.error;
    if (c.action == Action::run) {
        EXPECT_EQ(line.arguments, c.arguments);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    ::testing::Values(
        // No option: the line is the netlister's, as it always was.
        LineCase{{}, Action::run, {}},
        LineCase{{"radiop1", "p", "lib"}, Action::run, {"radiop1", "p", "lib"}},
        LineCase{{"radiop1", "x"}, Action::run, {"radiop1", "x"}},
        LineCase{{"-", "p", "lib"}, Action::run, {"-", "p", "lib"}},
        // Options before, between and after the arguments; "--" ends them.
        LineCase{{"--strict", "radiop1", "p", "lib"}, Action::run, {"radiop1", "p", "lib"}},
        LineCase{{"radiop1", "p", "lib", "--strict"}, Action::run, {"radiop1", "p", "lib"}},
        LineCase{{"radiop1", "--strict", "p", "lib"}, Action::run, {"radiop1", "p", "lib"}},
        LineCase{{"r", "p", "l", "--kicad", "x.net", "-q"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--kicad", "x.net", "-q", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--kicad=x.net", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--", "-dash", "n", "lib"}, Action::run, {"-dash", "n", "lib"}},
        LineCase{{"-q", "--", "-dash", "n", "-lib"}, Action::run, {"-dash", "n", "-lib"}},
        LineCase{{"--strict", "--", "--help"}, Action::run, {"--help"}},
        LineCase{{"--json", "d.json"}, Action::run, {}},
        LineCase{{"--check-ignore", "W101,N205", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--check-ignore=W101", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"r", "p", "l", "--check-ignore", "W101"}, Action::run, {"r", "p", "l"}},
        // Help and version win over the rest of the line.
        LineCase{{"--help", "p", "lib"}, Action::help, {}}, LineCase{{"-h"}, Action::help, {}},
        LineCase{{"r", "p", "l", "--help"}, Action::help, {}},
        LineCase{{"--version"}, Action::version, {}}, LineCase{{"-V"}, Action::version, {}},
        // Errors: unknown options, missing or empty values, a fourth argument.
        LineCase{{"--bogus", "r", "p", "l"}, Action::error, {}},
        LineCase{{"r", "p", "l", "--bogus"}, Action::error, {}},
        LineCase{{"r", "p", "-lib"}, Action::error, {}}, LineCase{{"--kicad"}, Action::error, {}},
        LineCase{{"r", "p", "l", "--kicad"}, Action::error, {}},
        LineCase{{"--strict", "--bogus"}, Action::error, {}},
        LineCase{{"r", "p", "l", "extra"}, Action::error, {}},
        LineCase{{"r", "p", "l", "extra", "-q"}, Action::error, {}},
        LineCase{{"--", "r", "p", "l", "extra"}, Action::error, {}},
        LineCase{{"--json", "", "r", "p", "l"}, Action::error, {}},
        LineCase{{"--json=", "r", "p", "l"}, Action::error, {}},
        LineCase{{"r", "p", "l", "--svg", ""}, Action::error, {}},
        LineCase{{"--check-ignore", "", "r", "p", "l"}, Action::error, {}}));

struct ErrorCase {
    Args args;
    const char* named;  // what the message names
};

class CommandLineError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CommandLineError, SaysWhatWasNotUnderstood) {
    CommandLine line = parse_command_line(GetParam().args);
    ASSERT_EQ(line.action, Action::error);
    EXPECT_NE(line.error.find(GetParam().named), std::string::npos) << line.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineError,
                         ::testing::Values(ErrorCase{{"r", "p", "l", "--bogus"}, "--bogus"},
                                           ErrorCase{{"r", "p", "l", "-x"}, "-x"},
                                           ErrorCase{{"r", "p", "l", "fourth"}, "fourth"},
                                           ErrorCase{{"-q", "r", "p", "l", "fourth"}, "fourth"},
                                           ErrorCase{{"--json", "", "r", "p", "l"}, "--json"},
                                           ErrorCase{{"--lepton=", "r", "p", "l"}, "--lepton"},
                                           ErrorCase{{"--check-ignore", ""}, "--check-ignore"}));

TEST(ParseCommandLine, CollectsEveryOutputOption) {
    CommandLine line = parse_command_line({"--kicad",  "k",
                                           "--tedax",  "t",
                                           "--json",   "j",
                                           "--bom",    "b",
                                           "--parts",  "m",
                                           "--svg",    "s",
                                           "--html",   "h",
                                           "--lepton", "l",
                                           "--check",  "--check-report",
                                           "c",        "--check-ignore",
                                           "W1,E2",    "--strict",
                                           "-q",       "root",
                                           "p",        "lib"});
    ASSERT_EQ(line.action, Action::run) << line.error;
    const Options& o = line.options;
    EXPECT_EQ(
        o.kicad + o.tedax + o.json + o.bom + o.parts + o.svg + o.html + o.lepton + o.check_report,
        "ktjbmshlc");
    EXPECT_TRUE(o.check && o.strict && o.quiet);
    EXPECT_EQ(o.check_ignore, (std::vector<std::string>{"W1", "E2"}));
    EXPECT_EQ(line.arguments, (Args{"root", "p", "lib"}));
}

TEST(HelpText, GivesTheSynopsisOptionsAndExitStatuses) {
    const std::string help = help_text();
    EXPECT_NE(help.find("Usage: pavo [OPTIONS] <root> <p|n> <library path>"), std::string::npos);
    for (const char* option : {"--kicad", "--tedax", "--json", "--bom", "--parts", "--svg",
                               "--html", "--lepton", "--check", "--strict", "--quiet", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("Exit status"), std::string::npos);
    EXPECT_NE(help.find("before or after the arguments"), std::string::npos);
    EXPECT_NE(help.find("only with --strict"), std::string::npos);
    std::size_t start = 0;
    while (start < help.size()) {
        std::size_t end = help.find('\n', start);
        if (end == std::string::npos) end = help.size();
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
}  // namespace pavo
