// SPDX-License-Identifier: MIT
// Whole runs on inputs that the fuzz target found (or that were built to
// reproduce a fault it pointed at). Each case writes its files with the
// picture writer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pavo.h"
#include "model/element.h"
#include "pictext/picture_writer.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using testing::TempDir;
using testing::TestRun;

// A picture file (format version 3) of the records.
std::string picture(std::vector<PicRecord> records) {
    PictureContent content;
    content.records = std::move(records);
    return picture_bytes(content);
}

// Pin 1 from -266 to -246 and pin 4 from -206 to -186 at y -111.
std::string gate_part() {
    return picture({line_record(-266, -111, -246, -111), text_record(-262, -111, "1"),
                    line_record(-206, -111, -186, -111), text_record(-200, -111, "4"),
                    text_record(-230, -100, "u?"), text_record(-230, -90, "p?")});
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
    std::vector<PicRecord> recs = {part_record(100, 100, 64, "u:GATE"),
                                   line_record(160, 100, 200, 100)};
    for (int i = 0; i < n; ++i)
        recs.push_back(line_record(w16(200 + 10 * i), 100, w16(2000 - 10 * i), 100));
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
