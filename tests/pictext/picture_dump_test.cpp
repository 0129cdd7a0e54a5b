// SPDX-License-Identifier: MIT
#include "pictext/picture_dump.h"

#include <gtest/gtest.h>

#include "pictext/picture_text.h"

namespace pavo {
namespace {

// The lines of a dump without comment-only lines and trailing comments.
std::vector<std::string> source_lines(const std::string& dump) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < dump.size()) {
        std::size_t end = dump.find('\n', pos);
        std::string line = dump.substr(pos, end - pos);
        pos = end + 1;
        std::size_t hash = line.find("  #");
        if (hash != std::string::npos) line.resize(hash);
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

bool has_line_in_order(const std::vector<std::string>& lines,
                       const std::vector<std::string>& want) {
    std::size_t i = 0;
    for (const std::string& l : lines)
        if (i < want.size() && l == want[i]) ++i;
    return i == want.size();
}

TEST(PictureDump, BuildsBackIntoTheSameFile) {
    const std::vector<std::string> sources = {
        "",
        "version 3\nsheet B\nline 100 100 200 100\ndot 200 100\n"
        "text 120 96 \"CLOCK_ENABLE_FROM_THE_CONTROL_BOARD\"\npart 200 160 0x300 \"u:GATE\" "
        "orient=1\n",
        "version 0\nmode 1\norigin -246 111\nsheet byte=0\n"
        "reserved 0102030405060708090a0b0c0d0e0f10\n"
        "part 0 0 35 \"A|B~\"\nfield 100 0 0 0 16 \"C~  \"\ncont \"X\"\ncount 3\n",
        "version byte=32\npart 1 2 -1 \"PART\" attr=0x84\ntext 0 0 \"AB~\"\ntext 0 0 \"AB  \"\n"
        "text 0 0 \"~~~~~~~~A\"\nfield 4 0 0 0 0 \"AB~\"\ncont \"CD~\"\ncont \"   \"\n"
        "field 4 0 0 0 0 \"\\x01\\xff\\\"\\\\~\"\ncont \"\\x00~\"\n",
        "elem 4 0 1 2 3 0x4241 0 0 0\nelem 100 1 1 2 3 0x7e41 0x4443 0 0\ncont \"Z\"\n"
        "shape 105 1 2 3 4 attr=1 ref=2 aux=3 tag=4\nellipse 5 6 7 8\ndot 1 2 xv=1 yv=-1\n"
        "bytes 00112233445566778899aabbccddeeff\n",
        // Records after the count are dumped too.
        "count 1\nline 0 0 1 0\ntext 0 0 \"SECOND_ONE\"\nline 1 1 2 2\n",
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        std::string bytes = build_picture(source);
        PictureDump d = dump_picture(bytes);
        EXPECT_FALSE(d.damaged) << d.problem;
        EXPECT_EQ(build_picture(d.text), bytes) << d.text;
    }
}

TEST(PictureDump, ShowsContinuationRecordsAfterTheirElement) {
    PictureDump d = dump_picture(build_picture(
        "version 2\ntext 1 2 \"EF\" xv=3\nfield 4 0 1 2 0 \"AB~\"\ncont \"CD~\"\ncont \"EF\"\n"
        "field 4 0 1 2 0 \"X~\"\ncont \"\"\nline 0 0 1 0\npart 5 6 65 \"GATE\" orient=3\n"
        "part 5 6 35 \"LONGER|PART|NAME\"\n"));
    EXPECT_FALSE(d.damaged);
    EXPECT_TRUE(has_line_in_order(
        source_lines(d.text),
        {"count 6", "version 2", "text 1 2 \"EF\" xv=3", "field 4 0 1 2 0 \"AB~\"", "cont \"CD~\"",
         "cont \"EF\"", "field 4 0 1 2 0 \"X~\"", "cont \"\"", "line 0 0 1 0",
         "part 5 6 65 \"GATE\" orient=3", "field 100 0 5 6 35 \"RT|NAME~\"", "cont \"LONGER|PA\""}))
        << d.text;
    EXPECT_NE(d.text.find("reads as \"EFCDAB\""), std::string::npos) << d.text;
    EXPECT_NE(d.text.find("blank: the text reads as empty"), std::string::npos);
    EXPECT_NE(d.text.find("reads as \"LONGER PART NAME\""), std::string::npos);
    EXPECT_NE(d.text.find("\"GATE\" orient=3  # ref 64"), std::string::npos);
}

TEST(PictureDump, VersionZeroPartIsNotContinued) {
    PictureDump d =
        dump_picture(build_picture("version 0\ncount 2\npart 0 0 35 \"AB~\"\ncont \"CD\"\n"));
    EXPECT_TRUE(
        has_line_in_order(source_lines(d.text), {"part 0 0 35 \"AB~\"", "shape 0 17475 0 0 0"}))
        << d.text;
    EXPECT_NE(d.text.find("# ref 130"), std::string::npos);
}

struct DamageCase {
    const char* what;
    std::string source;
    std::vector<std::string> problems;
};

TEST(PictureDump, ReportsDamageAndStillBuildsBack) {
    const std::string text10 = "text 0 0 \"0123456789\"\n";
    const std::vector<DamageCase> cases = {
        {"negative count", "count -2\nline 0 0 1 0\n", {"negative element count -2"}},
        {"count above the records held",
         "count 5\nline 0 0 1 0\n",
         {"the header counts 5 elements but the file holds 1"}},
        {"ends inside a continued text",
         "line 0 0 1 0\nfield 4 0 0 0 0 \"AB~\"\ncont \"CD~\"\n",
         {"the file ends inside the continued text of element 2"}},
        {"continued field is the last record",
         "line 0 0 1 0\n" + text10 + "truncate 64\n",
         {"the file ends inside the continued text of element 2"}},
        {"short continuation record",
         "line 0 0 1 0\n" + text10 + "truncate 72\n",
         {"inside the continued text of element 2", "the last record is short (8 of 16 bytes)"}},
        {"short element record",
         "line 0 0 1 0\nline 0 0 2 0\ntruncate 63\n",
         {"the last record is short (15 of 16 bytes)",
          "the header counts 2 elements but the file holds 1"}},
        {"header only", "truncate 16\n", {"shorter than two records (16 bytes)"}},
        {"part of a reserved record", "truncate 20\n", {"shorter than two records (20 bytes)"}},
        {"part of a header",
         "count 3\nmode 7\ntruncate 3\n",
         {"shorter than two records (3 bytes)"}},
        {"empty file", "truncate 0\n", {"shorter than two records (0 bytes)"}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = build_picture(c.source);
        PictureDump d = dump_picture(bytes);
        EXPECT_TRUE(d.damaged);
        for (const std::string& p : c.problems)
            EXPECT_NE(d.problem.find(p), std::string::npos) << d.problem;
        EXPECT_EQ(build_picture(d.text), bytes) << d.text;
    }
}

}  // namespace
}  // namespace pavo
