// Whole runs on inputs that the fuzz target found (or that were built to
// reproduce a fault it pointed at). Each case writes its files as raw bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/pavo.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using testing::TempDir;
using testing::TestRun;

// Little-endian 16-bit words.
void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

// An element record whose bytes 8..15 are words.
std::string words_rec(int kind, int xu, int yu, int xv, int yv = 0, int ref = 0) {
    std::string r;
    put16(r, xu);
    put16(r, yu);
    r += static_cast<char>(kind);
    r += '\0';
    put16(r, xv);
    put16(r, yv);
    put16(r, ref);
    put16(r, 0);
    put16(r, 0);
    return r;
}

// A text or part record with an 8-byte field.
std::string field_rec(int kind, int xu, int yu, int xv, const std::string& field) {
    std::string r;
    put16(r, xu);
    put16(r, yu);
    r += static_cast<char>(kind);
    r += '\0';
    put16(r, xv);
    r += field.substr(0, 8);
    r.resize(16, '\0');
    return r;
}

// A picture file: header (format version 3), reserved record, the records.
std::string picture(const std::vector<std::string>& records, int count = -1) {
    std::string f;
    put16(f, count < 0 ? static_cast<int>(records.size()) : count);
    put16(f, 0);
    put16(f, 0);
    put16(f, 0);
    f += 'A';
    f += '\0';
    f += '3';
    f.resize(32, '\0');
    for (const std::string& r : records) f += r;
    return f;
}

constexpr int LINE = 1;
constexpr int TEXT = 4;
constexpr int PART = 100;

// Pin 1 from -266 to -246 and pin 4 from -206 to -186 at y -111.
std::string gate_part() {
    return picture({words_rec(LINE, -266, -111, -246, -111), field_rec(TEXT, -262, -111, 0, "1"),
                    words_rec(LINE, -206, -111, -186, -111), field_rec(TEXT, -200, -111, 0, "4"),
                    field_rec(TEXT, -230, -100, 0, "u?"), field_rec(TEXT, -230, -90, 0, "p?")});
}

struct Outcome {
    int status;
    std::string console;
};

Outcome run_design(const TempDir& dir, const std::string& input = "") {
    TestRun t(input);
    int status = run_pavo(t.platform, {dir.str() + "/d", "p", dir.str() + "/lib"});
    return {status, t.console.output};
}

// u1's pin 4 (at x 140..160, y 100) wired to the outermost of `n` horizontal
// lines lying one inside the other. Each line touches every line inside it
// but none around it, so the follower can enter the innermost line along
// 2^(n-1) paths.
std::string nested_lines_page(int n) {
    std::vector<std::string> recs = {field_rec(PART, 100, 100, 64, "u:GATE"),
                                     words_rec(LINE, 160, 100, 200, 100)};
    for (int i = 0; i < n; ++i)
        recs.push_back(words_rec(LINE, 200 + 10 * i, 100, 2000 - 10 * i, 100));
    return picture(recs);
}

const char* const NET_ERROR =
    "Net error----check schematic near pin u1-4, for error:\n"
    "   a) no connector dot at line junction\n"
    "   b) break in line\n"
    "   c) line too small (less than 2 screen pixels)\n"
    "You may want to re-draw this net!\n";

TEST(FuzzRegressions, NestedLinesEndTheRunInsteadOfBranchingForever) {
    // Each further line doubled the time: 22 lines took 20 s, 27 would take hours.
    TempDir dir;
    dir.write("d.pic", nested_lines_page(20));
    dir.write("lib/GATE.pic", gate_part());
    Outcome r = run_design(dir);
    EXPECT_EQ(r.status, EXIT_FATAL);
    ASSERT_GE(r.console.size(), std::string(NET_ERROR).size());
    EXPECT_EQ(r.console.substr(r.console.size() - std::string(NET_ERROR).size()), NET_ERROR);
}

TEST(FuzzRegressions, FewNestedLinesAreStillFollowed) {
    TempDir dir;
    dir.write("d.pic", nested_lines_page(8));
    dir.write("lib/GATE.pic", gate_part());
    Outcome r = run_design(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console.find("Net error"), std::string::npos);
    EXPECT_NE(r.console.find("Number of signals found="), std::string::npos);
}

}  // namespace
}  // namespace pavo
