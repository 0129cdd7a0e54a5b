// SPDX-License-Identifier: MIT
// The pavo binary's own options: help, version and usage errors, as a script
// sees them (streams and exit status).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::read_text_file;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs pavo with the arguments in an empty directory, standard input /dev/null.
Result run_pavo(const std::string& args, const fs::path& dir) {
    const std::string command =
        "cd '" + dir.string() + "' && '" PAVO_BINARY "' " + args + " </dev/null >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    Result r;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = read_text_file(dir / "out.txt");
    r.err = read_text_file(dir / "err.txt");
    fs::remove(dir / "out.txt");
    fs::remove(dir / "err.txt");
    return r;
}

class Options : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pavo-options-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    bool nothing_written() const { return fs::is_empty(dir); }
    fs::path dir;
};

TEST_F(Options, HelpGoesToStandardOutputAndWritesNothing) {
    for (const char* args : {"--help", "-h", "--help p lib"}) {
        Result r = run_pavo(args, dir);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_NE(r.out.find("Usage: pavo [OPTIONS] <root> <p|n> <library path>"),
                  std::string::npos)
            << args;
        EXPECT_EQ(r.err, "") << args;
        EXPECT_TRUE(nothing_written()) << args;
    }
}

TEST_F(Options, VersionIsOneLine) {
    for (const char* args : {"--version", "-V"}) {
        Result r = run_pavo(args, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "pavo " PAVO_VERSION "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Options, AnUnknownOrIncompleteOptionIsAUsageError) {
    for (const char* args : {"--bogus radiop1 p lib", "--kicad", "--strict -x r p l"}) {
        Result r = run_pavo(args, dir);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("pavo: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Try 'pavo --help'"), std::string::npos) << r.err;
        EXPECT_TRUE(nothing_written()) << args;
    }
}

}  // namespace
