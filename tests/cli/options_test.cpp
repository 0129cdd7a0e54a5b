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
        // No option: the line is the netlister's, whatever follows.
        LineCase{{}, Action::run, {}},
        LineCase{{"radiop1", "p", "lib"}, Action::run, {"radiop1", "p", "lib"}},
        LineCase{{"radiop1", "--strict", "lib"}, Action::run, {"radiop1", "--strict", "lib"}},
        LineCase{{"-", "p", "lib"}, Action::run, {"-", "p", "lib"}},
        // Options first; "--" ends them.
        LineCase{{"--strict", "radiop1", "p", "lib"}, Action::run, {"radiop1", "p", "lib"}},
        LineCase{{"--kicad", "x.net", "-q", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--kicad=x.net", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--", "-dash", "n", "lib"}, Action::run, {"-dash", "n", "lib"}},
        LineCase{{"--strict", "--", "--help"}, Action::run, {"--help"}},
        LineCase{{"--json", "d.json"}, Action::run, {}},
        LineCase{{"--check-ignore", "W101,N205", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        LineCase{{"--check-ignore=W101", "r", "p", "l"}, Action::run, {"r", "p", "l"}},
        // Help and version win over the rest of the line.
        LineCase{{"--help", "p", "lib"}, Action::help, {}}, LineCase{{"-h"}, Action::help, {}},
        LineCase{{"--version"}, Action::version, {}}, LineCase{{"-V"}, Action::version, {}},
        // Errors.
        LineCase{{"--bogus", "r", "p", "l"}, Action::error, {}},
        LineCase{{"--kicad"}, Action::error, {}},
        LineCase{{"--strict", "--bogus"}, Action::error, {}}));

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
}

}  // namespace
}  // namespace pavo
