// SPDX-License-Identifier: MIT
// The bash completions: what they offer at each position of a command line,
// run in plain bash (they need nothing of bash-completion).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::CommandResult;
using pavo::test::run_command;
using pavo::test::ScratchDir;
using pavo::test::shell_quote;
using pavo::test::write_text_file;

struct Case {
    std::string line;      // the words typed, the last one being completed
    std::string expected;  // the offers, sorted, one blank between them
};

// The offers of `program`'s completion for the words of `line` in `dir`.
std::string offers(const std::string& program, const std::string& line, const fs::path& dir) {
    const std::string script = "source " +
                               shell_quote(std::string(PAVO_COMPLETION_DIR) + "/" + program) +
                               "; COMP_WORDS=(" + line +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));"
                               " _" +
                               program + "; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
    CommandResult r = run_command("bash -c " + shell_quote(script), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string out;
    for (char c : r.out) out += c == '\n' ? ' ' : c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

class Completion : public ::testing::Test {
  protected:
    Completion() {
        for (const char* name : {"RADIOp1.pic", "RADIOp2.pic", "board.PIC", "notes.txt"})
            write_text_file(dir.path() / name, "");
        fs::create_directory(dir.path() / "lib");
    }
    ScratchDir dir;
};

TEST_F(Completion, PavoOffersOptionsRootsPinModesAndLibraryDirectories) {
    const std::vector<Case> cases = {
        {"pavo ''", "RADIOp1 RADIOp2 board lib"},
        {"pavo R", "RADIOp1 RADIOp2"},
        {"pavo --st", "--strict"},
        {"pavo --check-r", "--check-report"},
        {"pavo RADIOp1 ''", "n p"},
        {"pavo RADIOp1 p ''", "lib"},
        {"pavo RADIOp1 p lib ''", ""},
        // Options come anywhere; -- ends them.
        {"pavo RADIOp1 --st", "--strict"},
        {"pavo RADIOp1 p lib --pa", "--pages --parts"},
        {"pavo RADIOp1 --kicad out.net ''", "n p"},
        {"pavo RADIOp1 p lib -o ''", "lib"},
        {"pavo --strict -- R", "RADIOp1 RADIOp2"},
        {"pavo --quiet --kicad out.net R", "RADIOp1 RADIOp2"},
        {"pavo --kicad n", "notes.txt"},
        {"pavo --svg ''", "lib"},
        {"pavo --check-ignore ''", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(offers("pavo", c.line, dir.path()), c.expected) << c.line;
}

TEST_F(Completion, PictoolOffersCommandsAndTheirFiles) {
    const std::vector<Case> cases = {
        {"pictool ''", "--help --version -V -h build dump svg"},
        {"pictool svg ''", "RADIOp1.pic RADIOp2.pic board.PIC lib"},
        {"pictool svg --lib ''", "lib"},
        {"pictool svg board.PIC --l", "--lib"},
        {"pictool svg board.PIC ''", ""},
        {"pictool build ''", "lib notes.txt"},
        {"pictool build notes.txt ''", "RADIOp1.pic RADIOp2.pic board.PIC lib"},
        {"pictool dump b", "board.PIC"},
        {"pictool dump board.PIC ''", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offers("pictool", c.line, dir.path()), c.expected) << c.line;
}

}  // namespace
