// SPDX-License-Identifier: MIT
#include "pictext/picture_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "app/table_setup.h"
#include "drawing/page_reader.h"
#include "model/element.h"
#include "model/picture_file.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using testing::TempDir;
using testing::TestRun;

std::string record(const std::string& bytes, int index) {
    return bytes.substr(index * 16, 16);
}

TEST(PictureText, BuildsEveryLineKind) {
    const std::string source = R"(# every kind of line
version 1   # trailing comment
mode -2
origin 0x10 -1
sheet C
reserved 00112233 44556677 8899aabb ccddeeff

line 1 2 3 4 attr=5 ref=6 aux=7 tag=8
dot 10 20 xv=1 yv=0xFFFF
ellipse 5 6 7 8
shape 9 1 2 3 4 ref=65535
text 1 2 "a \"q\" \\ \x7e" xv=9 attr=1
part 3 4 -1 "GATE" orient=2 attr=0x84
elem 4 1 1 2 3 4 5 6 7
field 100 0 1 2 3 "AB\x00C~"
cont "0123456789abcdef"
bytes 0102030405060708 09 0a 0b 0c 0d 0e 0f 10
)";
    std::string b = build_picture(source);
    ASSERT_EQ(b.size(), 13u * 16);
    EXPECT_EQ(record(b, 0), std::string("\x09\x00\xfe\xff\x10\x00\xff\xff"
                                        "C\x00"
                                        "1\0\0\0\0\0",
                                        16));
    EXPECT_EQ(record(b, 1),
              std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16));
    EXPECT_EQ(record(b, 2), std::string("\x01\0\x02\0\x01\x05\x03\0\x04\0\x06\0\x07\0\x08\0", 16));
    EXPECT_EQ(record(b, 3), std::string("\x0a\0\x14\0\x06\0\x01\0\xff\xff\0\0\0\0\0\0", 16));
    EXPECT_EQ(record(b, 4), std::string("\x05\0\x06\0\x07\0\x07\0\x08\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(record(b, 5), std::string("\x01\0\x02\0\x09\0\x03\0\x04\0\xff\xff\0\0\0\0", 16));
    // Nine characters ending in '~': the end in the field, the beginning after it.
    EXPECT_EQ(record(b, 6), std::string("\x01\0\x02\0\x04\x01\x09\0q\" \\ ~~\0", 16));
    EXPECT_EQ(record(b, 7), std::string("a \"\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(record(b, 8), std::string("\x03\0\x04\0\x64\x86\xff\xffGATE\0\0\0\0", 16));
    EXPECT_EQ(record(b, 9), std::string("\x01\0\x02\0\x04\x01\x03\0\x04\0\x05\0\x06\0\x07\0", 16));
    EXPECT_EQ(record(b, 10), std::string("\x01\0\x02\0\x64\0\x03\0\x41\x42\0\x43\x7e\0\0\0", 16));
    EXPECT_EQ(record(b, 11), "0123456789abcdef");
    EXPECT_EQ(record(b, 12), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10");
}

TEST(PictureText, HeaderDefaultsAndOverrides) {
    std::string b = build_picture("line 0 0 1 0\r\n\r\n  # only a line\ncont \"x\"\n");
    EXPECT_EQ(b.substr(0, 16), std::string("\x01\0\0\0\0\0\0\0A\0"
                                           "3\0\0\0\0\0",
                                           16));
    EXPECT_EQ(b.size(), 64u);

    b = build_picture("count 2500\nversion byte=32\nsheet byte=0\ntruncate 20\n");
    EXPECT_EQ(b, std::string("\xc4\x09\0\0\0\0\0\0\0\0 \0\0\0\0\0\0\0\0\0", 20));
}

struct ErrorCase {
    std::string source;
    int line;
    std::string message_part;
};

TEST(PictureText, ReportsErrorsWithTheirLine) {
    const std::vector<ErrorCase> cases = {
        {"line 1 2 3 4\nwire 1 2 3 4\n", 2, "unknown keyword"},
        {"line 1 2 3\n", 1, "line X1 Y1 X2 Y2"},
        {"\n\nline 1 2 3 x\n", 3, "not a 16-bit number"},
        {"line 1 2 3 65536\n", 1, "not a 16-bit number"},
        {"line 1 2 3 -32769\n", 1, "not a 16-bit number"},
        {"shape 256 1 2 3 4\n", 1, "not a byte"},
        {"text 1 2 \"abc\n", 1, "unterminated"},
        {"text 1 2 \"a\\qb\"\n", 1, "escape"},
        {"text 1 2 \"a\\x4\"\n", 1, "escape"},
        {"text 1 2 ABC\n", 1, "quoted"},
        {"text 1 2 \"A\" ref=4321\n", 1, "holds its text"},
        {"line 1 2 3 4 xv=1\n", 1, "unknown option"},
        {"line 1 2 3 4 ref=1 ref=2\n", 1, "twice"},
        {"shape 4 1 2 3 4\n", 1, "text field"},
        {"shape 100 1 2 3 4\n", 1, "text field"},
        {"part 1 2 3 \"G\" orient=4\n", 1, "orient"},
        {"version 10\n", 1, "digit"},
        {"sheet AB\n", 1, "one character"},
        {"bytes 00 01\n", 1, "16 hex bytes"},
        {"bytes 0g" + std::string(30, '0') + "\n", 1, "hex"},
        {"reserved 000\n", 1, "odd"},
        {"field 4 0 1 2 3 \"123456789\"\n", 1, "8 bytes"},
        {"cont \"0123456789abcdefg\"\n", 1, "16 bytes"},
        {"\"text\" 1 2\n", 1, "keyword"},
        // Errors found while encoding carry the line too.
        {"line 0 0 1 0\n\ntext 0 0 \"   \"\n", 3, "cannot be stored"},
        {"version 0\npart 0 0 16 \"TOOLONGNAME\"\n", 2, "version-0"},
        {"truncate 100\nline 0 0 1 0\n", 1, "truncate"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            build_picture(c.source);
            ADD_FAILURE() << "no error";
        } catch (const PictureError& e) {
            EXPECT_EQ(e.line, c.line);
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

// The checked build finds the problems of every line, not only the first,
// and gives the same bytes as the plain build when there are none.
TEST(PictureText, CheckedBuildReportsEveryProblem) {
    struct Case {
        std::string source;
        std::vector<int> lines;  // the lines of the problems, in order
    };
    const std::vector<Case> cases = {
        {"line 0 0 1 0\ndot 1 1\n", {}},
        {"lne 1\nline 0 0 1 0\nversion 10\n", {1, 3}},
        // Encoding problems are found beside parse problems, in line order.
        {"text 0 0 \"   \"\nbogus\nfield 4 0 0 0 0 \"123456789\"\n", {1, 2, 3}},
        {"cont \"0123456789abcdefg\"\ntext 1 1 \"x\"\ncont \"0123456789abcdefgh\"\n", {1, 3}},
        // After a bad line the file's length is unknown: no truncate problem.
        {"truncate 30\nline 0 0 1 0\nbogus\n", {3}},
        {"truncate 100\nline 0 0 1 0\n", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        PictureBuild b = build_picture_checked(c.source);
        std::vector<int> lines;
        for (const PictureProblem& p : b.problems) lines.push_back(p.line);
        EXPECT_EQ(lines, c.lines);
        if (c.lines.empty())
            EXPECT_EQ(b.bytes, build_picture(c.source));
        else
            EXPECT_EQ(b.bytes, "");
    }
}

TEST(PictureText, QuotesWhatItParses) {
    const std::string raw("a\"b\\c\x01\xff~ ", 9);
    EXPECT_EQ(quote_string(raw), "\"a\\\"b\\\\c\\x01\\xff~ \"");
    PictureContent content =
        parse_picture_text("field 4 0 0 0 0 " + quote_string(raw.substr(0, 8)));
    ASSERT_EQ(content.records.size(), 1u);
    EXPECT_EQ(content.records[0].element.name, raw.substr(0, 8));
}

// A page read by the real page reader from a text description.
class PicturePage : public ::testing::Test {
  protected:
    PicturePage() {
        allocate_tables(page_run().page, page_run().tables, page_run().platform.allocator,
                        page_run().console);
    }
    pavo::Run& page_run() { return *test_run.run; }
    void read(const std::string& source, const std::string& name = "page") {
        dir.write(name + ".pic", build_picture(source));
        read_bytes_as(name);
    }
    void read_bytes_as(const std::string& name) {
        page_run().settings.page_file_name = (dir.path() / name).string();
        read_page(page_run().picture, page_run().page, page_run().console,
                  page_run().settings.page_file_name);
    }
    int count() const { return test_run.run->page.pic_count; }
    const Element& slot(int i) const { return test_run.run->page.pic[i]; }

    TempDir dir;
    TestRun test_run;
};

TEST_F(PicturePage, ReadsEachKindIntoItsSlot) {
    read(R"(version 3
line 10 20 110 20 aux=3 tag=-4
text 10 30 "SIGNAL|NAME|LONGER|THAN|A|FIELD" xv=7
dot 110 20
part 50 60 0x81 "u:GATE" orient=1
shape 9 1 2 3 4 ref=5
shape 105 1 2 3 4 tag=6
)");
    ASSERT_EQ(count(), 6);
    EXPECT_EQ(slot(1).kind, KIND_LINE);
    EXPECT_EQ(slot(1).xv, 110);
    EXPECT_EQ(slot(1).yv, 20);
    EXPECT_EQ(slot(1).aux, 3);
    EXPECT_EQ(slot(1).tag, -4);
    EXPECT_EQ(slot(2).kind, KIND_TEXT);
    EXPECT_EQ(slot(2).name, "SIGNAL NAME LONGER THAN A FIELD");
    EXPECT_EQ(slot(2).xv, 7);
    EXPECT_EQ(slot(2).ref, 0);
    EXPECT_EQ(slot(3).kind, KIND_DOT);
    EXPECT_EQ(slot(3).xu, 110);
    EXPECT_EQ(slot(4).kind, KIND_PART);
    EXPECT_EQ(slot(4).name, "u:GATE");
    EXPECT_EQ(slot(4).attr, 1);
    EXPECT_EQ(slot(4).ref, 0x81);
    EXPECT_EQ(slot(5).kind, KIND_ARC);
    EXPECT_EQ(slot(5).ref, 5);
    // A kind above 100 holds words like the shapes.
    EXPECT_EQ(slot(6).kind, 105);
    EXPECT_EQ(slot(6).yv, 4);
    EXPECT_EQ(slot(6).tag, 6);
    EXPECT_TRUE(slot(6).name.empty());
}

struct TextCase {
    const char* what;
    std::string records;
    std::string name;
};

TEST_F(PicturePage, GathersTextsByTheReadersRules) {
    const std::vector<TextCase> cases = {
        {"one continuation record",
         "field 4 0 0 0 0 \"ABCDEFG~\"\ncont \"XYZ" + std::string(13, ' ') + "\"\n", "XYZABCDEFG"},
        {"two continuation records", "field 4 0 0 0 0 \"AB~\"\ncont \"CD~\"\ncont \"EF\"\n",
         "EFCDAB"},
        {"blank continuation record", "field 4 0 0 0 0 \"AB~\"\ncont \"CD~\"\ncont \"    \"\n", ""},
        {"empty continuation record", "field 4 0 0 0 0 \"AB~\"\ncont \"\"\n", ""},
        {"blanks kept before a '~'", "field 4 0 0 0 0 \"C~\"\ncont \"B  ~\"\ncont \"A \"\n",
         "AB  C"},
        {"lone '~' continuation record", "field 4 0 0 0 0 \"B~\"\ncont \"~\"\ncont \"A\"\n", "AB"},
        {"bar inside", "text 0 0 \"A|B\"\n", "A B"},
        {"bars at the end", "text 0 0 \"AB||\"\n", "AB"},
        {"bars over records", "text 0 0 \"A|B|C|D|E|F|G|H|\"\n", "A B C D E F G H"},
        {"'~' followed by blanks", "field 4 0 0 0 0 \"AB~     \"\n", "AB~"},
        {"written '~' at the end", "text 0 0 \"AB~\"\n", "AB~"},
        {"field of eight", "field 4 0 0 0 0 \"ABCDEFGH\"\n", "ABCDEFGH"},
        {"NUL inside the field", "field 4 0 0 0 0 \"AB\\x00CD~\"\n", "AB"},
        {"NUL ends a continuation record", "field 4 0 0 0 0 \"B~\"\ncont \"A\\x00~\"\n", "AB"},
        {"longer than 81", "text 0 0 \"" + std::string(60, 'a') + std::string(40, 'b') + "\"\n",
         std::string(60, 'a') + std::string(21, 'b')},
        {"cut at 81 before a blank",
         "text 0 0 \"" + std::string(80, 'a') + "  " + std::string(10, 'b') + "\"\n",
         std::string(80, 'a')},
        {"version-1 part continued", "part 0 0 1 \"A_LONG_PART|NAME\"\n", "A_LONG_PART NAME"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        read("version 1\n" + c.records + "line 1 2 3 4\n");
        ASSERT_EQ(count(), 2);
        EXPECT_EQ(slot(1).name, c.name);
        EXPECT_EQ(slot(2).kind, KIND_LINE);
        EXPECT_EQ(slot(2).yv, 4);
    }
}

struct RefCase {
    std::string version;
    std::int16_t xv;
    std::int16_t ref;
};

TEST_F(PicturePage, PartReferenceFollowsTheFormatVersion) {
    const std::vector<RefCase> cases = {
        {"version 0", 35, 130},    {"version 0", -1, 6},    {"version 0", 0, -1},
        {"version 0", 16, 63},     {"version 1", 0, -1},    {"version 1", -1, -1},
        {"version 1", 65, 64},     {"version 2", 0, -1},    {"version 2", -1, -1},
        {"version 2", 65, 64},     {"version 3", 65, 65},   {"version 3", -1, -1},
        {"version 3", 0, 0},       {"version 9", 35, 35},   {"version byte=32", 35, 130},
        {"version byte=0", -1, 6}, {"version 0", -17, -58},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.version + " xv " + std::to_string(c.xv));
        read(c.version + "\npart 5 6 " + std::to_string(c.xv) + " \"GATE\"\n");
        ASSERT_EQ(count(), 1);
        EXPECT_EQ(slot(1).ref, c.ref);
        EXPECT_EQ(slot(1).name, "GATE");
    }
}

TEST_F(PicturePage, VersionZeroPartTextIsTheFieldAlone) {
    read("version 0\ncount 3\npart 0 0 16 \"A|B~\"\nfield 100 0 0 0 16 \"C~  \"\ncont \"X\"\n");
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(slot(1).name, "A|B~");
    EXPECT_EQ(slot(2).name, "C~");
    // The record after it is read as an element of its own.
    EXPECT_EQ(slot(3).xu, 'X');
}

TEST_F(PicturePage, EmptyAndFullPages) {
    read("count 0\nline 0 0 1 0\n");
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(slot(1).kind, 0);

    std::string source = "count 2500\n";
    for (int i = 1; i <= 2500; ++i) source += "line " + std::to_string(i) + " 0 0 0\n";
    read(source);
    EXPECT_EQ(count(), PAGE_ELEMENT_LIMIT);
    EXPECT_EQ(slot(1990).xu, 1990);
    EXPECT_EQ(slot(1991).kind, 0);
    EXPECT_EQ(test_run.console.output, "Schematic FULL--objects not loaded\n");
    EXPECT_EQ(test_run.console.key_waits, 1);
}

TEST_F(PicturePage, MissingFileEmptiesThePage) {
    read("line 0 0 1 0\ntext 0 0 \"A\"\ndot 1 1\n", "page1");
    ASSERT_EQ(count(), 3);
    read_bytes_as("page3");
    std::string name = (dir.path() / "page3").string();
    EXPECT_EQ(test_run.console.output, "Can't open this file:" + name + "\n");
    EXPECT_EQ(test_run.console.key_waits, 1);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(slot(i).kind, 0);
        EXPECT_TRUE(slot(i).name.empty());
    }
}

struct DamagedCase {
    const char* what;
    std::string source;
    int count;
    std::string last_name;
};

TEST_F(PicturePage, DamagedFilesKeepWhatTheyHold) {
    const std::vector<DamagedCase> cases = {
        {"negative count", "count -3\nline 0 0 1 0\n", 0, ""},
        {"count above the records held", "count 5\nline 0 0 1 0\ntext 0 0 \"LAST\"\n", 2, "LAST"},
        {"ends inside a continued text", "line 0 0 1 0\nfield 4 0 0 0 0 \"AB~\"\ncont \"CD~\"\n", 2,
         "CDAB"},
        {"ends right after a continued field",
         "line 0 0 1 0\ntext 0 0 \"0123456789\"\ntruncate 64\n", 2, "3456789"},
        {"short last record", "line 0 0 1 0\ntext 0 0 \"TEXT\"\ntruncate 60\n", 1, ""},
        {"short continuation record", "line 0 0 1 0\ntext 0 0 \"0123456789\"\ntruncate 72\n", 2,
         "3456789"},
        {"header only", "line 0 0 1 0\ntruncate 16\n", 0, ""},
        {"part of a header", "line 0 0 1 0\ntruncate 7\n", 0, ""},
        {"empty file", "truncate 0\n", 0, ""},
        {"short reserved record", "line 0 0 1 0\ntruncate 20\n", 0, ""},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        read(c.source);
        ASSERT_EQ(count(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(slot(c.count).name, c.last_name);
        }
        EXPECT_EQ(slot(c.count + 1).kind, 0);
        EXPECT_EQ(test_run.console.output, "");
    }
}

}  // namespace
}  // namespace pavo
