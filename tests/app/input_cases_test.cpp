// SPDX-License-Identifier: MIT
// Whole runs on inputs that the fuzz campaign found, kept as readable cases:
// tests/app/slow_inputs/ holds the inputs it found too slow (a timeout of a
// second per input under the sanitizers), tests/app/design_inputs/ those on
// which the traced design did not say what the netlist says,
// tests/app/work_inputs/ those on which the page index did more work than the
// plain scans (its README says what each was). Each case is the
// input as picture-file text, written as the fuzz target lays it out
// (fuzz/make_case.sh turns a fuzz input into one):
//
//   run                 the root and pin mode (one line), the answers (the
//                       next), optionally "grants N": the allocator refuses
//                       every request after N
//   d.txt / dp1.txt ... the page files; lib/*.txt the part files
//   expected.status     the exit status
//   expected.console    the console text, without the "Processing time:" line
//   expected.net        the netlist without its clock lines, LF line ends
//   expected.ref        the reference list, LF line ends
//
// Every case runs with the page index and with the plain scans: both give the
// expected results, the traced design of both is sound, and the index does
// no more work than the fuzz target allows (the fuzz target's checks). The results are what the
// slot-order rules give; a faster tracer must give them too. The pages keep only the records the
// page reader reads. PAVO_WRITE_EXPECTED=1 writes the expected files from the plain-scan run
// instead of comparing (for a new case; read them before keeping them).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/pavo.h"
#include "pictext/picture_text.h"
#include "support/design_print.h"
#include "support/index_work.h"
#include "support/test_run.h"

namespace pavo {
namespace {

namespace fs = std::filesystem;

const fs::path CASES_DIR = fs::path(PAVO_TESTS_DIR) / "app";

std::vector<std::string> case_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(CASES_DIR / folder))
        if (entry.is_directory()) names.push_back(folder + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The text without the lines that begin with one of `prefixes`, CR LF as LF.
std::string without(const std::string& text, const std::vector<std::string>& prefixes) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool drop = false;
        for (const std::string& p : prefixes) drop = drop || line.rfind(p, 0) == 0;
        if (!drop) out += line + "\n";
    }
    return out;
}

// Runs in `dir` with relative paths, as the fuzz target does.
class InDirectory {
  public:
    explicit InDirectory(const fs::path& dir) : saved_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(saved_); }

  private:
    fs::path saved_;
};

struct CaseOutcome {
    int status = 0;
    std::string console, net, ref;
    std::vector<std::string> design_faults;
    std::uint64_t lookup_work = 0;
};

CaseOutcome run_case(const fs::path& source, bool use_index) {
    testing::TempDir dir;
    fs::create_directory(dir.path() / "lib");
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.path().extension() != ".txt") continue;
        fs::path relative = fs::relative(entry.path(), source);
        dir.write(relative.replace_extension(".pic").string(),
                  build_picture(testing::read_file(entry.path())));
    }
    std::istringstream run_file(testing::read_file(source / "run"));
    std::string root, pin_mode, answers, word;
    long grants = -1;
    run_file >> root >> pin_mode;
    std::getline(run_file >> std::ws, answers);
    if (run_file >> word && word == "grants") run_file >> grants;

    testing::TestRun t(answers);
    if (grants >= 0) t.allocator.fail_after(grants);
    CaseOutcome out;
    {
        InDirectory in(dir.path());
        RunOutcome run =
            run_netlister(t.platform, {root, pin_mode, "lib"}, RunChoices{use_index, true});
        out.status = run.status;
        out.lookup_work = run.lookup_work;
        out.design_faults = testing::design_faults(run.design);
    }
    out.console = without(t.console.output, {"Processing time:"});
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".net")
            out.net =
                without(testing::read_file(entry.path()), {"Time:", "Date:", "Processing time:"});
        if (entry.path().extension() == ".ref")
            out.ref = without(testing::read_file(entry.path()), {});
    }
    return out;
}

void write_expected(const fs::path& source, const CaseOutcome& o) {
    auto put = [&](const char* name, const std::string& text) {
        std::ofstream(source / name, std::ios::binary) << text;
    };
    put("expected.status", std::to_string(o.status) + "\n");
    put("expected.console", o.console);
    put("expected.net", o.net);
    put("expected.ref", o.ref);
}

class FuzzCase : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCase, GivesItsNetlistAndASoundDesign) {
    const fs::path source = CASES_DIR / GetParam();
    std::uint64_t plain_work = 0;
    for (bool use_index : {false, true}) {
        SCOPED_TRACE(use_index ? "with the page index" : "with the plain scans");
        const CaseOutcome o = run_case(source, use_index);
        if (use_index) {
            EXPECT_TRUE(testing::index_work_within(o.lookup_work, plain_work))
                << "the index did " << o.lookup_work << ", the plain scans " << plain_work;
        } else {
            plain_work = o.lookup_work;
        }
        if (!use_index && std::getenv("PAVO_WRITE_EXPECTED") != nullptr) write_expected(source, o);
        EXPECT_EQ(std::to_string(o.status) + "\n", testing::read_file(source / "expected.status"));
        EXPECT_EQ(o.console, testing::read_file(source / "expected.console"));
        EXPECT_EQ(o.net, testing::read_file(source / "expected.net"));
        EXPECT_EQ(o.ref, testing::read_file(source / "expected.ref"));
        EXPECT_EQ(o.design_faults, std::vector<std::string>{});
    }
}

std::string case_test_name(const ::testing::TestParamInfo<std::string>& info) {
    return "input_" + info.param.substr(info.param.find('/') + 1);
}

INSTANTIATE_TEST_SUITE_P(FuzzTimeouts, FuzzCase, ::testing::ValuesIn(case_names("slow_inputs")),
                         case_test_name);
INSTANTIATE_TEST_SUITE_P(FuzzDesigns, FuzzCase, ::testing::ValuesIn(case_names("design_inputs")),
                         case_test_name);
INSTANTIATE_TEST_SUITE_P(FuzzIndexWork, FuzzCase, ::testing::ValuesIn(case_names("work_inputs")),
                         case_test_name);

}  // namespace
}  // namespace pavo
