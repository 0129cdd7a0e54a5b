// SPDX-License-Identifier: MIT
// The writers of every output on generated designs (the benchmarks' pages:
// packages, resistors, wiring trees with dots, labels, grounds, page series),
// compared with the outputs recorded in golden/writers.txt as a size and a
// digest per file. A speed-up must leave every byte as it was; a change meant
// to alter an output records the new figures with
//
//   PAVO_UPDATE_GOLDENS=1 build/default/tests/pavo_tests --gtest_filter='WriterGoldens.*'
//
// and says why in its commit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/pavo_main.h"
#include "support/bench_designs.h"
#include "support/test_run.h"

namespace pavo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path GOLDENS = fs::path(PAVO_TESTS_DIR) / "export" / "golden" / "writers.txt";

struct Case {
    const char* name;
    bench::BenchDesign (*make)();
};

const Case CASES[] = {
    {"real1", [] { return bench::realistic_design(1); }},
    {"real3", [] { return bench::realistic_design(3); }},
    {"comb", [] { return bench::comb(40); }},
    {"unwired", [] { return bench::unwired_copies(12, 30); }},
};

// FNV-1a, 64 bits: enough to see that a file changed.
std::string digest(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

// "case/file size digest" for every file the run wrote.
std::map<std::string, std::string> run_case(const Case& c) {
    TempDir dir;
    const bench::BenchDesign design = c.make();
    bench::write_design(design, dir.str());
    const fs::path root = dir.path();
    std::vector<std::string> inputs;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        inputs.push_back(fs::relative(e.path(), root).string());
    // Run inside the folder, as a user would: the outputs name the design by
    // its relative path, the same in every temporary folder.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const std::string out = "out";
    std::vector<std::string> args = {"-q",
                                     "--kicad",
                                     out + ".kicad",
                                     "--tedax",
                                     out + ".tdx",
                                     "--bom",
                                     out + ".csv",
                                     "--json",
                                     out + ".json",
                                     "--lepton",
                                     out + "-lepton",
                                     "--svg",
                                     out + "-svg",
                                     "--html",
                                     out + ".html",
                                     "--check-report",
                                     out + ".check.json",
                                     design.args[0],
                                     design.args[1],
                                     design.args[2]};
    TestRun t(design.answers);
    const int status = pavo_main(t.platform, args);
    fs::current_path(before);
    std::map<std::string, std::string> found;
    found[std::string(c.name) + "/(status)"] = std::to_string(status);
    found[std::string(c.name) + "/(console)"] = digest(t.console.output);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        if (!e.is_regular_file() || std::find(inputs.begin(), inputs.end(), name) != inputs.end())
            continue;
        const std::string bytes = read_file(e.path());
        found[std::string(c.name) + "/" + name] =
            std::to_string(bytes.size()) + " " + digest(bytes);
    }
    return found;
}

std::map<std::string, std::string> read_goldens() {
    std::map<std::string, std::string> goldens;
    std::ifstream in(GOLDENS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t blank = line.find(' ');
        goldens[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return goldens;
}

TEST(WriterGoldens, EveryOutputOfTheGeneratedDesignsIsAsRecorded) {
    std::map<std::string, std::string> found;
    for (const Case& c : CASES) found.merge(run_case(c));
    if (std::getenv("PAVO_UPDATE_GOLDENS") != nullptr) {
        std::ofstream out(GOLDENS);
        out << "# writer_goldens_test.cpp: file, size and FNV-1a digest of every output\n";
        for (const auto& [name, figures] : found) out << name << " " << figures << "\n";
        GTEST_SKIP() << "recorded " << found.size() << " outputs in " << GOLDENS;
    }
    const std::map<std::string, std::string> goldens = read_goldens();
    ASSERT_FALSE(goldens.empty()) << "no goldens in " << GOLDENS;
    for (const auto& [name, figures] : goldens) {
        auto it = found.find(name);
        if (it == found.end())
            ADD_FAILURE() << name << " is no longer written";
        else
            EXPECT_EQ(it->second, figures) << name << " changed";
    }
    for (const auto& [name, figures] : found)
        EXPECT_TRUE(goldens.count(name)) << name << " is new (" << figures << ")";
}

}  // namespace
}  // namespace pavo::testing
