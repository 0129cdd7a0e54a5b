// SPDX-License-Identifier: MIT
// The writers of every output, run with every export option:
//
// - on generated designs (the benchmarks' pages: packages, resistors, wiring
//   trees with dots, labels, grounds, page series), compared with the outputs
//   recorded in golden/writers.txt as a size and a digest per file;
// - on the end-to-end cases that write a netlist (tests/e2e/<case>), each
//   output kept whole in tests/e2e/<case>/exports/, so that a change in any
//   writer shows as a diff of that file. The viewer (out.html) is kept with
//   its pages' drawings unpacked in place (the file itself carries each one
//   deflated and in base64), so a drawing change reads as SVG there too.
//
// A speed-up must leave every byte as it was; a change meant to alter an
// output records the new outputs with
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
#include <string>
#include <vector>

#include "cli/pavo_main.h"
#include "pictext/picture_text.h"
#include "support/bench_designs.h"
#include "support/e2e_cases.h"
#include "support/test_run.h"
#include "support/viewer_text.h"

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

// Every export option, each output named "out" with its kind's ending.
std::vector<std::string> export_options() {
    return {"-q",          "--kicad",   "out.kicad",      "--tedax",       "out.tdx",
            "--bom",       "out.csv",   "--json",         "out.json",      "--lepton",
            "out-lepton",  "--svg",     "out-svg",        "--html",        "out.html",
            "--kicad-sch", "out-kicad", "--check-report", "out.check.json"};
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
    std::vector<std::string> args = export_options();
    args.insert(args.end(), design.args.begin(), design.args.end());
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

// The files below `dir`, by path relative to it.
std::map<std::string, std::string> files_below(const fs::path& dir) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(dir)) return files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read_file(e.path());
    return files;
}

// The outputs of the export options for an end-to-end case, by path
// relative to the run's folder; the netlist and the reference list are the
// case's own expected files.
std::map<std::string, std::string> export_case(const std::string& name) {
    std::string why;
    const std::vector<CaseSource> sources = e2e_case_sources(name, why);
    EXPECT_TRUE(why.empty()) << why;
    TempDir dir;
    for (const CaseSource& source : sources)
        dir.write(source.picture, build_picture(read_file(source.source)));
    std::vector<std::string> args = export_options();
    std::istringstream words(e2e_case_line(name, "args"));
    for (std::string word; words >> word;) args.push_back(word);
    const fs::path input = e2e_case_dir(name) / "stdin";
    TestRun t(fs::exists(input) ? read_file(input) : std::string());
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    pavo_main(t.platform, args);
    fs::current_path(before);
    std::map<std::string, std::string> outputs;
    for (auto& [path, bytes] : files_below(dir.path())) {
        if (path.rfind("out", 0) != 0) continue;
        std::string why;
        if (path.ends_with(".html")) {
            EXPECT_TRUE(unpack_viewer_pages(bytes, &why)) << path << ": " << why;
        }
        outputs[path] = std::move(bytes);
    }
    return outputs;
}

// Where two texts first differ, by line.
std::string first_difference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(a, x));
        const bool more_b = static_cast<bool>(std::getline(b, y));
        if (!more_a && !more_b) return "they differ in their line ends";
        if (x != y || more_a != more_b)
            return "line " + std::to_string(line) + ": recorded \"" + (more_a ? x : "(end)") +
                   "\", written \"" + (more_b ? y : "(end)") + "\"";
    }
}

TEST(WriterGoldens, EveryExportOfTheEndToEndCasesIsAsRecorded) {
    const bool update = std::getenv("PAVO_UPDATE_GOLDENS") != nullptr;
    int cases = 0;
    for (const std::string& name : e2e_case_names()) {
        if (!fs::exists(e2e_case_dir(name) / "expected.net")) continue;
        SCOPED_TRACE(name);
        ++cases;
        const std::map<std::string, std::string> found = export_case(name);
        EXPECT_FALSE(found.empty()) << "no export written";
        const fs::path goldens = e2e_case_dir(name) / "exports";
        if (update) {
            fs::remove_all(goldens);
            for (const auto& [path, bytes] : found) {
                fs::create_directories((goldens / path).parent_path());
                std::ofstream(goldens / path, std::ios::binary) << bytes;
            }
            continue;
        }
        const std::map<std::string, std::string> recorded = files_below(goldens);
        for (const auto& [path, bytes] : recorded) {
            auto it = found.find(path);
            if (it == found.end())
                ADD_FAILURE() << "tests/e2e/" << name << "/exports/" << path
                              << " is no longer written";
            else if (it->second != bytes)
                ADD_FAILURE() << "tests/e2e/" << name << "/exports/" << path << " changed, "
                              << first_difference(bytes, it->second);
        }
        for (const auto& [path, bytes] : found)
            EXPECT_TRUE(recorded.count(path))
                << "tests/e2e/" << name << "/exports/" << path << " is new";
    }
    EXPECT_GT(cases, 0) << "no end-to-end case writes a netlist";
    if (update) GTEST_SKIP() << "recorded the exports of " << cases << " end-to-end cases";
}

}  // namespace
}  // namespace pavo::testing
