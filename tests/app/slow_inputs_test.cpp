// Whole runs on inputs that the fuzz campaign found too slow (a timeout of a
// second per input under the sanitizers). Each case in tests/app/slow_inputs/
// is the input as picture-file text, written as the fuzz target lays it out:
//
//   run                 the root and pin mode (one line), the answers (the next)
//   d.txt / dp1.txt ... the page files; lib/*.txt the part files
//   expected.status     the exit status
//   expected.console    the console text, without the "Processing time:" line
//   expected.net        the netlist without its clock lines, LF line ends
//   expected.ref        the reference list, LF line ends
//
// The results are what the slot-order rules give; a faster tracer must give
// them too. The pages keep only the records the page reader reads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/pavo.h"
#include "pictext/picture_text.h"
#include "support/test_run.h"

namespace pavo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PAVO_SLOW_INPUTS_DIR))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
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

class SlowInput : public ::testing::TestWithParam<std::string> {};

TEST_P(SlowInput, GivesItsNetlist) {
    const fs::path source = fs::path(PAVO_SLOW_INPUTS_DIR) / GetParam();
    testing::TempDir dir;
    fs::create_directory(dir.path() / "lib");
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.path().extension() != ".txt") continue;
        fs::path relative = fs::relative(entry.path(), source);
        dir.write(relative.replace_extension(".pic").string(),
                  build_picture(testing::read_file(entry.path())));
    }
    std::istringstream run_file(testing::read_file(source / "run"));
    std::string root, pin_mode, answers;
    run_file >> root >> pin_mode;
    std::getline(run_file >> std::ws, answers);

    testing::TestRun t(answers);
    int status;
    {
        InDirectory in(dir.path());
        status = run_pavo(t.platform, {root, pin_mode, "lib"});
    }
    EXPECT_EQ(std::to_string(status) + "\n", testing::read_file(source / "expected.status"));
    EXPECT_EQ(without(t.console.output, {"Processing time:"}),
              testing::read_file(source / "expected.console"));
    std::string net, ref;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name == "D.net") net = testing::read_file(entry.path());
        if (name == "D.ref") ref = testing::read_file(entry.path());
    }
    EXPECT_EQ(without(net, {"Time:", "Date:", "Processing time:"}),
              testing::read_file(source / "expected.net"));
    EXPECT_EQ(without(ref, {}), testing::read_file(source / "expected.ref"));
}

INSTANTIATE_TEST_SUITE_P(FuzzTimeouts, SlowInput, ::testing::ValuesIn(case_names()),
                         [](const auto& info) { return "input_" + info.param; });

}  // namespace
}  // namespace pavo
