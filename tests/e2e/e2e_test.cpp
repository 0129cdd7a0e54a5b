// SPDX-License-Identifier: MIT
// End-to-end runs of the pavo binary on designs kept as text in
// tests/e2e/<case>/. Each case directory holds:
//
//   args              the command line after the program name (one line, may be empty)
//   stdin             what is piped into the run; without it, standard input is /dev/null
//   sources           optional: "examples/<dir>" or "e2e/<case>", a directory whose
//                     sources are used instead of the case's own
//   *.txt, lib/*.txt  picture-file sources, built with pictool into a fresh
//                     directory (pages at the top, the part library in lib/)
//   parts             optional, beside the sources: part fixtures of
//                     tests/fixtures/parts, one name a line, built into lib/
//   expected.console  standard output of the run
//   expected.status   its exit status
//   expected.stderr   optional: its standard error; without it, standard error is empty
//   expected.net      the netlist, lines without CR; absent when none may be written
//   expected.ref      the reference list, likewise
//   exports/          with expected.net: every export option's output, whole, as
//                     tests/export/writer_goldens_test.cpp runs the case
//
// Clock-dependent values (the time, the date, the processing time) are masked
// after their format has been checked.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_case.h"
#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::first_line;
using pavo::test::shell_quote;

std::optional<std::string> read_optional(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string read_file(const fs::path& path) {
    auto text = read_optional(path);
    if (!text) ADD_FAILURE() << "cannot read " << path;
    return text.value_or("");
}

// Replaces the clock-dependent part of a line by a placeholder when the line
// has the expected format; other lines are left as they are.
std::string mask_line(const std::string& line) {
    static const std::regex time(R"(Time: \d{1,2}:\d{2})");
    static const std::regex date(R"(Date: \d{1,2}/\d{2}/\d{2,3} (Sun|Mon|Tue|Wed|Thu|Fri|Sat))");
    static const std::regex seconds(R"(Processing time:-?\d+\.\d)");
    if (std::regex_match(line, time)) return "Time: <hh:mm>";
    if (std::regex_match(line, date)) return "Date: <mm/dd/yy day>";
    if (std::regex_match(line, seconds)) return "Processing time:<seconds>";
    return line;
}

std::string mask(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += mask_line(text.substr(start, end - start));
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

// An output file's text with every CR LF turned into LF; fails the test when
// a line does not end in CR LF.
std::string without_crlf(const std::string& text, const std::string& what) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ADD_FAILURE() << what << ": line end without CR at byte " << i;
        out += text[i];
    }
    if (!text.empty() && text.back() != '\n') ADD_FAILURE() << what << ": last line has no end";
    return out;
}

// The files in dir whose extension is ext.
std::vector<fs::path> files_with_extension(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ext)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {
  protected:
    fs::path case_dir() const { return fs::path(PAVO_E2E_DIR) / GetParam(); }

    pavo::test::ScratchDir work{"pavo-e2e"};
};

TEST_P(EndToEnd, WritesTheExpectedConsoleNetlistAndReferenceList) {
    const fs::path dir = work.path();
    std::string why;
    ASSERT_TRUE(pavo::test::build_e2e_case(GetParam(), dir, why)) << why;

    const std::string args = first_line(read_file(case_dir() / "args"));
    const fs::path input =
        fs::exists(case_dir() / "stdin") ? case_dir() / "stdin" : fs::path("/dev/null");
    const std::string command = "cd " + shell_quote(dir.string()) + " && " +
                                shell_quote(PAVO_BINARY) + " " + args + " <" +
                                shell_quote(input.string()) + " >console.out 2>console.err";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    const int status = WEXITSTATUS(raw);
    const std::string console = read_file(dir / "console.out");
    fs::remove(dir / "console.out");

    EXPECT_EQ(std::to_string(status), first_line(read_file(case_dir() / "expected.status")));
    EXPECT_EQ(mask(read_file(case_dir() / "expected.console")), mask(console));
    EXPECT_EQ(read_optional(case_dir() / "expected.stderr").value_or(""),
              read_file(dir / "console.err"));

    // Outputs are named after the design, as the netlist's first line gives it.
    const std::vector<fs::path> nets = files_with_extension(dir, ".net");
    const std::vector<fs::path> refs = files_with_extension(dir, ".ref");
    const auto expected_net = read_optional(case_dir() / "expected.net");
    const auto expected_ref = read_optional(case_dir() / "expected.ref");
    std::string design;
    if (expected_net && nets.size() != 1) {
        ADD_FAILURE() << "one netlist expected, found " << nets.size();
    } else if (expected_net) {
        std::string net = without_crlf(read_file(nets[0]), nets[0].filename().string());
        EXPECT_EQ(mask(*expected_net), mask(net));
        const std::string header = "Netlist for design: ";
        if (first_line(net).rfind(header, 0) == 0) {
            design = first_line(net).substr(header.size());
            EXPECT_EQ(design + ".net", nets[0].filename().string());
        }
    } else {
        EXPECT_TRUE(nets.empty()) << "no netlist expected, found " << nets[0];
    }
    if (expected_ref && refs.size() != 1) {
        ADD_FAILURE() << "one reference list expected, found " << refs.size();
    } else if (expected_ref) {
        EXPECT_EQ(*expected_ref, without_crlf(read_file(refs[0]), refs[0].filename().string()));
        if (!design.empty()) {
            EXPECT_EQ(design + ".ref", refs[0].filename().string());
        }
    } else {
        EXPECT_TRUE(refs.empty()) << "no reference list expected, found " << refs[0];
    }

    if (HasFailure()) {
        work.keep();
        ADD_FAILURE() << "the run's files are kept in " << dir;
    }
}

INSTANTIATE_TEST_SUITE_P(e2e, EndToEnd, ::testing::ValuesIn(pavo::testing::e2e_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
