// SPDX-License-Identifier: MIT
// --check on the real binary: the example design has no finding, the
// netlister's console text and files are the same with and without the
// checks, and the JSON report validates against its schema.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::mask_clock;
using pavo::test::read_text_file;
using pavo::test::shell_quote;
using pavo::testing::GATE_PART;

class CheckRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pavo-check-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void build(const fs::path& source, const fs::path& picture) {
        fs::create_directories(picture.parent_path());
        const std::string command = shell_quote(PICTOOL_BINARY) + " build " +
                                    shell_quote(source.string()) + " " +
                                    shell_quote(picture.string());
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void build_text(const std::string& name, const std::string& text) {
        const fs::path source = dir / (name + ".txt");
        fs::create_directories(source.parent_path());
        std::ofstream(source) << text;
        build(source, dir / (name + ".pic"));
    }
    void build_example() {
        ASSERT_TRUE(
            pavo::test::build_design(PICTOOL_BINARY, fs::path(PAVO_EXAMPLES_DIR) / "radio", dir));
    }

    struct Result {
        int status = -1;
        std::string out, err, net, ref;
    };
    Result run(const std::string& args, const std::string& input) {
        std::ofstream(dir / "stdin.txt") << input;
        for (const char* old : {"RADIO.net", "RADIO.ref", "CHK.net", "CHK.ref"})
            fs::remove(dir / old);
        const std::string command = "cd " + shell_quote(dir.string()) + " && " +
                                    shell_quote(PAVO_BINARY) + " " + args +
                                    " <stdin.txt >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_text_file(dir / "out.txt");
        r.err = read_text_file(dir / "err.txt");
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".net") r.net = read_text_file(entry.path());
            if (entry.path().extension() == ".ref") r.ref = read_text_file(entry.path());
        }
        return r;
    }

    // Validates a report with python3 jsonschema; empty when valid.
    std::string validate(const fs::path& report) {
        const fs::path schema =
            fs::path(PAVO_E2E_DIR) / ".." / ".." / "docs" / "check-report.schema.json";
        const std::string script =
            "import json, sys, jsonschema\n"
            "schema = json.load(open(sys.argv[1]))\n"
            "jsonschema.Draft202012Validator.check_schema(schema)\n"
            "jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2])))\n";
        std::ofstream(dir / "validate.py") << script;
        const std::string command = "python3 " + shell_quote((dir / "validate.py").string()) + " " +
                                    shell_quote(schema.string()) + " " +
                                    shell_quote(report.string()) + " >" +
                                    shell_quote((dir / "validate.txt").string()) + " 2>&1";
        if (std::system(command.c_str()) == 0) return "";
        return read_text_file(dir / "validate.txt");
    }

    bool have_jsonschema() {
        return std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0;
    }

    fs::path dir;
};

TEST_F(CheckRun, TheExampleDesignHasNoFindingAndItsOutputsStayTheSame) {
    build_example();
    if (HasFatalFailure()) return;
    const Result plain = run("RADIOp1 p lib", "1 2\n");
    const Result checked = run("--check --check-report report.json RADIOp1 p lib", "1 2\n");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(mask_clock(checked.out), mask_clock(plain.out));
    EXPECT_EQ(mask_clock(checked.net), mask_clock(plain.net));
    EXPECT_EQ(checked.ref, plain.ref);
    EXPECT_FALSE(plain.net.empty());
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(checked.err,
              "pavo: check: 0 findings: 0 errors, 0 warnings, 0 notes (errors fail the run only "
              "with --strict)\n");
    const std::string report = read_text_file(dir / "report.json");
    EXPECT_NE(report.find("\"findings\": []"), std::string::npos) << report;
    if (!have_jsonschema()) GTEST_SKIP() << "python3 jsonschema is not installed";
    EXPECT_EQ(validate(dir / "report.json"), "");
}

// A page with a finding of every family, and a run that ends early.
TEST_F(CheckRun, ReportsOfFaultyDesignsValidateAgainstTheSchema) {
    build_text("lib/GATE", GATE_PART);
    build_text("CHK", R"(
version 3
part 100 100 64 "u:GATE"
part 300 100 128 "u:GATE"
line 160 100 280 100
line 220 100 220 160
part 240 160 192 "u:GATE"
text 200 97 "B"
text 240 97 "C"
text 420 90 "Z\xe9"
line 360 100 420 100
dot 500 50
part 500 300 64 "u:NOPART"
part 600 300 0 "CONN"
text 620 297 "\xe9t\xe9"
)");
    build_text("LOOP", R"(
version 3
line 180 100 140 100
line 140 100 140 60
line 140 60 180 60
line 180 60 180 100
part 200 100 64 "u:GATE"
)");
    if (HasFatalFailure()) return;
    const Result faulty = run("--check --strict --check-report chk.json CHK p lib", "");
    EXPECT_EQ(faulty.status, 4) << faulty.err;
    for (const char* code : {"W101", "W104", "W201", "E202", "W203", "E302", "E401"})
        EXPECT_NE(faulty.err.find(std::string(" ") + code + ": "), std::string::npos)
            << code << "\n"
            << faulty.err;
    // The label's byte that is not UTF-8 reads as U+FFFD in the report.
    EXPECT_NE(read_text_file(dir / "chk.json").find("'Z\xEF\xBF\xBD'"), std::string::npos);
    const Result ended = run("--check-report loop.json LOOP p lib", "");
    EXPECT_EQ(ended.status, 3);
    EXPECT_NE(read_text_file(dir / "loop.json").find("\"complete\": false"), std::string::npos);
    if (!have_jsonschema()) GTEST_SKIP() << "python3 jsonschema is not installed";
    EXPECT_EQ(validate(dir / "chk.json"), "");
    EXPECT_EQ(validate(dir / "loop.json"), "");
}

}  // namespace
