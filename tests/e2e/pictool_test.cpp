// SPDX-License-Identifier: MIT
// The pictool binary: help and version, usage errors, every build error with
// its line, the system's reason for a file it cannot read or write, and no
// output file after a failed build.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pavo_version.h"
#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::CommandResult;
using pavo::test::read_text_file;
using pavo::test::run_command;
using pavo::test::ScratchDir;
using pavo::test::shell_quote;
using pavo::test::write_text_file;

CommandResult pictool(const std::string& args, const fs::path& dir) {
    return run_command(shell_quote(PICTOOL_BINARY) + " " + args, dir);
}

// Every line a message on stderr, each one starting with "pictool:"; the
// usage lines that follow a usage error are the exception.
void expect_prefixed(const std::string& err) {
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size();
        std::string line = err.substr(start, end - start);
        bool usage = line.rfind("usage: pictool", 0) == 0 || line.rfind("       pictool", 0) == 0;
        EXPECT_TRUE(usage || line.rfind("pictool: ", 0) == 0) << line;
        start = end + 1;
    }
}

TEST(Pictool, HelpAndVersionGoToStdoutWithStatusZero) {
    ScratchDir dir;
    for (const std::string args : {"--help", "-h", "build --help", "dump -h"}) {
        SCOPED_TRACE(args);
        CommandResult r = pictool(args, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage: pictool"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    CommandResult help = pictool("--help", dir.path());
    EXPECT_NE(help.out.find("build"), std::string::npos);
    EXPECT_NE(help.out.find("dump"), std::string::npos);

    for (const char* flag : {"--version", "-V"}) {  // -V as pavo has it
        CommandResult version = pictool(flag, dir.path());
        EXPECT_EQ(version.status, 0) << flag;
        EXPECT_EQ(version.out, std::string("pictool ") + PAVO_VERSION + "\n") << flag;
        EXPECT_EQ(version.err, "") << flag;
    }
}

TEST(Pictool, UsageErrorsGiveStatusTwoAndTheUsage) {
    ScratchDir dir;
    for (const std::string args : {"", "build", "build a.txt", "build a.txt b.pic c", "dump",
                                   "dump a b", "frob x", "--frob"}) {
        SCOPED_TRACE(args);
        CommandResult r = pictool(args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: pictool build SRC.txt OUT.pic"), std::string::npos) << r.err;
        expect_prefixed(r.err);
    }
}

TEST(Pictool, FilesThatCannotBeReadOrWrittenAreNamedWithTheReason) {
    ScratchDir dir;
    write_text_file(dir.path() / "ok.txt", "line 0 0 10 0\n");
    fs::create_directory(dir.path() / "folder");
    struct Case {
        std::string args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"build nofile.txt out.pic",
         "pictool: cannot read nofile.txt: No such file or directory\n"},
        {"build folder out.pic", "pictool: cannot read folder: Is a directory\n"},
        {"dump nofile.pic", "pictool: cannot read nofile.pic: No such file or directory\n"},
        {"dump folder", "pictool: cannot read folder: Is a directory\n"},
        {"build ok.txt nodir/out.pic",
         "pictool: cannot write nodir/out.pic: the folder nodir does not exist\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CommandResult r = pictool(c.args, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(fs::exists(dir.path() / "out.pic"));
    }
}

TEST(Pictool, BuildReportsEveryErrorAndWritesNothing) {
    ScratchDir dir;
    write_text_file(dir.path() / "bad.txt",
                    "line 0 0 10 0\n"
                    "lne 1 2 3 4\n"
                    "text 0 0 \"   \"\n"
                    "dot 5 5\n"
                    "version 10\n"
                    "part 0 0 64 \"u:GATE\" orient=7\n");
    write_text_file(dir.path() / "bad.pic", "old contents");
    CommandResult r = pictool("build bad.txt bad.pic", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::string expected =
        "pictool: bad.txt:2: unknown keyword: lne\n"
        "pictool: bad.txt:3: text \"   \": cannot be stored: its first 16 characters hold "
        "nothing but blanks and '~'\n"
        "pictool: bad.txt:5: version must be a digit 0..9 (or byte=B for any byte)\n"
        "pictool: bad.txt:6: orient must be 0..3\n"
        "pictool: bad.txt: 4 errors, bad.pic not written\n";
    EXPECT_EQ(r.err, expected);
    // A failed build leaves an earlier file as it was, and no temporary file.
    EXPECT_EQ(read_text_file(dir.path() / "bad.pic"), "old contents");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u);

    // A whole-file problem has no line number.
    write_text_file(dir.path() / "short.txt", "truncate 100\nline 0 0 10 0\n");
    r = pictool("build short.txt short.pic", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "pictool: short.txt:1: cannot truncate to 100 bytes: the file has only 48\n"
              "pictool: short.txt: 1 error, short.pic not written\n");
    EXPECT_FALSE(fs::exists(dir.path() / "short.pic"));
}

TEST(Pictool, BuildsAndDumpsAndNamesADamagedFile) {
    ScratchDir dir;
    write_text_file(dir.path() / "page.txt", "line 0 0 10 0\ntext 0 0 \"CLK\"\n");
    CommandResult r = pictool("build page.txt page.pic", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(fs::file_size(dir.path() / "page.pic"), 64u);

    r = pictool("dump page.pic", dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("text 0 0 \"CLK\""), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    write_text_file(dir.path() / "cut.txt", "line 0 0 10 0\ntruncate 40\n");
    ASSERT_EQ(pictool("build cut.txt cut.pic", dir.path()).status, 0);
    r = pictool("dump cut.pic", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("pictool: cut.pic: damaged: ", 0), 0u) << r.err;
    expect_prefixed(r.err);
}

}  // namespace

namespace {

// The x values of the page's wires of an SVG (the path of its lines in no
// net: "M0 5H40M40 5L60 0"), not the title block's rule.
std::vector<int> line_xs(const std::string& svg) {
    std::vector<int> xs;
    const std::string start = "<path class=\"pv-wire\" d=\"";
    const std::size_t at = svg.find(start);
    if (at == std::string::npos) return xs;
    std::istringstream d(
        svg.substr(at + start.size(), svg.find('"', at + start.size()) - at - start.size()));
    char op = 0;
    int x = 0, y = 0, v = 0;
    while (d >> op >> x >> y >> op >> v) {
        xs.push_back(x);
        int w = 0;
        if (op == 'L') d >> w;
        xs.push_back(op == 'V' ? x : v);
    }
    return xs;
}

// A part of two sections: each drawn, side by side, captioned; the title
// names the part file, not a page.
TEST(Pictool, DrawsEachSectionOfAPartBesideTheOther) {
    ScratchDir dir;
    write_text_file(dir.path() / "TWO.txt",
                    "version 3\n"
                    "line -266 -111 -246 -111\ntext -258 -113 \"1\"\n"
                    "line -246 -121 -226 -111\ntext -244 -125 \"u?\"\ntext -244 -95 \"p?\"\n"
                    "text -246 -111 \"%cont\"\n"
                    "line -266 -111 -246 -111\ntext -258 -113 \"3\"\n"
                    "line -246 -101 -226 -111\ntext -244 -125 \"u?\"\ntext -244 -95 \"p?\"\n");
    ASSERT_EQ(pictool("build TWO.txt TWO.pic", dir.path()).status, 0);
    ASSERT_EQ(pictool("svg TWO.pic -o two.svg", dir.path()).status, 0);
    const std::string svg = read_text_file(dir.path() / "two.svg");
    EXPECT_NE(svg.find(">section 0</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">section 1</text>"), std::string::npos);
    EXPECT_EQ(svg.find("page 1"), std::string::npos);
    EXPECT_NE(svg.find("<title>part TWO (TWO.pic)"), std::string::npos);
    // Four lines: the first section's within x 0..40, the second's right of it.
    const std::vector<int> xs = line_xs(svg);
    ASSERT_EQ(8u, xs.size()) << svg;
    for (int i = 0; i < 4; ++i) EXPECT_LE(xs[i], 40);
    for (int i = 4; i < 8; ++i) EXPECT_GT(xs[i], 60);
}

}  // namespace

namespace {

// A page's instances are drawn as the netlister reads them: the section the
// reference word names (here section 1 and section 0 of one part), each with
// its own pin texts.
TEST(Pictool, DrawsTheSectionEachInstanceNames) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "lib");
    write_text_file(dir.path() / "lib" / "TWO.txt",
                    "version 3\n"
                    "line -266 -111 -246 -111\ntext -258 -113 \"1\"\n"
                    "line -246 -121 -226 -111\ntext -244 -125 \"u?\"\ntext -244 -95 \"p?\"\n"
                    "text 0 0 \"p=1\"\ntext -246 -111 \"%cont\"\n"
                    "line -266 -111 -246 -111\ntext -258 -113 \"3\"\n"
                    "line -246 -101 -226 -111\ntext -244 -125 \"u?\"\ntext -244 -95 \"p?\"\n");
    // Reference word 72: number 1, section 1; 64: number 1, section 0.
    write_text_file(dir.path() / "PAGE.txt",
                    "version 3\npart 100 100 72 \"u:TWO\"\npart 100 200 64 \"u:TWO\"\n");
    ASSERT_EQ(pictool("build lib/TWO.txt lib/TWO.pic", dir.path()).status, 0);
    ASSERT_EQ(pictool("build PAGE.txt PAGE.pic", dir.path()).status, 0);
    const CommandResult r = pictool("svg PAGE.pic --lib lib -o page.svg", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string svg = read_text_file(dir.path() / "page.svg");
    EXPECT_NE(svg.find("<use href=\"#pvs0\" x=\"100\" y=\"100\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<use href=\"#pvs1\" x=\"100\" y=\"200\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">3</text>"), std::string::npos) << "section 1's pin";
    EXPECT_NE(svg.find(">1</text>"), std::string::npos) << "section 0's pin";
}

}  // namespace
