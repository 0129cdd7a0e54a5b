// SPDX-License-Identifier: MIT
#include "pictext/picture_writer.h"

#include <gtest/gtest.h>

#include "model/element.h"
#include "model/picture_file.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using testing::TempDir;

// What the readers make of a gathered text: the first 81 characters, '|' as
// blanks, no trailing blanks.
std::string as_read(std::string t) {
    if (t.size() > MAX_TEXT) t.resize(MAX_TEXT);
    for (char& c : t)
        if (c == '|') c = ' ';
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

// Writes the records after a header and reserved record, then reads every
// text element with the real reader, checking that each text consumes exactly
// its own continuation records (the record after it must be the next element).
std::vector<std::string> read_back_texts(const std::vector<PicRecord>& records) {
    PictureContent content;
    content.records = records;
    content.records.push_back(line_record(1, 2, 3, 4));
    TempDir dir;
    std::string path = dir.write("texts.pic", picture_bytes(content));
    PictureFile pf;
    EXPECT_TRUE(pf.file.open(path));
    EXPECT_TRUE(pf.read_record());
    EXPECT_TRUE(pf.read_record());
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_TRUE(pf.read_record());
        EXPECT_EQ(pf.record[4], KIND_TEXT) << "record after text " << i;
        if (pf.record[4] != KIND_TEXT) break;
        texts.push_back(read_text(pf));
    }
    EXPECT_TRUE(pf.read_record());
    EXPECT_EQ(pf.record[4], KIND_LINE);
    return texts;
}

std::string read_back_text(const std::string& text) {
    std::vector<std::string> texts = read_back_texts({text_record(0, 0, text)});
    return texts.empty() ? "<none>" : texts.front();
}

struct SplitCase {
    std::string text;
    std::string reads_as;
    std::size_t continuations;
};

TEST(PictureWriterText, ReadsBackThroughTheReader) {
    const std::vector<SplitCase> cases = {
        {"", "", 0},
        {"A", "A", 0},
        {"ABCDEFGH", "ABCDEFGH", 0},
        // Field alone would look continued.
        {"ABCDEFG~", "ABCDEFG~", 1},
        {"AB~", "AB~", 0},
        {"~", "~", 0},
        {"~~~~~~~", "~~~~~~~", 0},
        {"~~~A", "~~~A", 0},
        // Field alone would lose the blanks.
        {"AB  ", "AB", 1},
        {"A|B", "A B", 0},
        {"AB||", "AB", 0},
        {"ABCDEFGHI", "ABCDEFGHI", 1},
        // The beginning piece may not end in '~'.
        {"~~~~~~~~A", "~~~~~~~~A", 1},
        {"A~~~~~~~~", "A~~~~~~~~", 2},
        {letters(23), letters(23), 1},
        {letters(24), letters(24), 2},
        {letters(38), letters(38), 2},
        {letters(39), letters(39), 3},
        {std::string(15, ' ') + "X" + letters(20), std::string(15, ' ') + "X" + letters(20), 2},
        {"A" + std::string(40, '~'), "A" + std::string(40, '~'), 4},
        {"A" + std::string(40, ' ') + "B", "A" + std::string(40, ' ') + "B", 4},
        {letters(81), letters(81), 5},
        {letters(100), letters(81), 7},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        std::optional<TextRecords> split = split_text(c.text);
        ASSERT_TRUE(split);
        EXPECT_EQ(split->continuations.size(), c.continuations);
        EXPECT_EQ(read_back_text(c.text), c.reads_as);
    }
}

TEST(PictureWriterText, EveryStorableShortTextReadsBack) {
    // All texts of up to eight characters over 'A', blank, '~' and '|', and
    // a few long ones: each is either stored so that it reads back, or
    // refused because no beginning piece can end it.
    const std::string alphabet = "A ~|";
    std::vector<std::string> texts = {""};
    for (std::size_t start = 0, len = 1; len <= 8; ++len) {
        std::size_t end = texts.size();
        for (std::size_t i = start; i < end; ++i)
            if (texts[i].size() == len - 1)
                for (char c : alphabet) texts.push_back(texts[i] + c);
        start = end;
    }
    for (int n : {9, 12, 15}) texts.push_back(std::string(n, '~') + "|" + letters(3 * n));

    std::vector<PicRecord> records;
    std::vector<std::string> stored;
    for (const std::string& t : texts) {
        std::string why;
        if (split_text(t, &why)) {
            records.push_back(text_record(0, 0, t));
            stored.push_back(t);
            continue;
        }
        std::string head = t.substr(0, 16);
        EXPECT_EQ(head.find_first_not_of(" ~"), std::string::npos) << "refused \"" << t << "\"";
        EXPECT_FALSE(why.empty());
    }
    // Split into pages of records so one bad text does not hide the others.
    for (std::size_t first = 0; first < records.size(); first += 2000) {
        std::size_t last = std::min(records.size(), first + 2000);
        std::vector<PicRecord> page(records.begin() + first, records.begin() + last);
        std::vector<std::string> got = read_back_texts(page);
        ASSERT_EQ(got.size(), page.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], as_read(stored[first + i])) << "text \"" << stored[first + i] << "\"";
    }
}

TEST(PictureWriterText, RefusesTextsThatCannotReadBack) {
    const std::vector<std::string> cases = {
        "   ",
        "~~~~~~~~",
        std::string(16, ' ') + "X",
        std::string(16, '~') + "XYZ",
        std::string("A\0B", 3),
    };
    for (const std::string& t : cases) {
        SCOPED_TRACE("text \"" + t + "\"");
        std::string why;
        EXPECT_FALSE(split_text(t, &why));
        EXPECT_FALSE(why.empty());
        PictureContent content;
        content.records.push_back(text_record(0, 0, t));
        content.records.back().line = 7;
        try {
            picture_bytes(content);
            ADD_FAILURE() << "no error";
        } catch (const PictureError& e) {
            EXPECT_EQ(e.line, 7);
        }
    }
}

TEST(PictureWriterText, VersionZeroPartNameIsItsFieldAlone) {
    PictureContent content;
    content.version_byte = '0';
    content.records.push_back(part_record(0, 0, 16, "A|B~"));
    std::string bytes = picture_bytes(content);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes.substr(40, 8), std::string("A|B~\0\0\0\0", 8));

    for (const char* name : {"TOOLONGNAME", "AB "}) {
        content.records = {part_record(0, 0, 16, name)};
        EXPECT_THROW(picture_bytes(content), PictureError) << name;
    }
    // From version 1 on the same names are continued or padded as texts.
    content.version_byte = '1';
    EXPECT_EQ(picture_bytes(content).size(), 64u);
}

TEST(PictureWriterRecords, LayOutTheirBytes) {
    PictureContent content;
    PicRecord words = words_record(9, -2, 0x1234, 300, -300);
    words.element.attr = 0x81;
    words.element.ref = -1;
    words.element.aux = 7;
    words.element.tag = 0x7FFF;
    content.records = {
        words, field_record(100, 1, 2, 3, "AB~"), cont_record("CD"),
        raw_record(RecordBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})};
    std::string b = picture_bytes(content);
    ASSERT_EQ(b.size(), 6u * 16);
    EXPECT_EQ(b.substr(32, 16), std::string("\xfe\xff\x34\x12\x09\x81\x2c\x01"
                                            "\xd4\xfe\xff\xff\x07\x00\xff\x7f",
                                            16));
    EXPECT_EQ(b.substr(48, 16), std::string("\x01\x00\x02\x00\x64\x00\x03\x00"
                                            "AB~\0\0\0\0\0",
                                            16));
    EXPECT_EQ(b.substr(64, 16), std::string("CD\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(b.substr(80, 16), std::string("\x01\x02\x03\x04\x05\x06\x07\x08"
                                            "\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10",
                                            16));
    // The continuation record is not counted.
    EXPECT_EQ(b.substr(0, 2), std::string("\x03\x00", 2));

    content.records = {field_record(4, 0, 0, 0, "123456789")};
    EXPECT_THROW(picture_bytes(content), PictureError);
    content.records = {cont_record(letters(17))};
    EXPECT_THROW(picture_bytes(content), PictureError);
}

TEST(PictureWriterHeader, DecodesAsWritten) {
    PictureContent content;
    content.mode_word = 1;
    content.origin_x = -5;
    content.origin_y = 300;
    content.records = {line_record(0, 0, 1, 0), dot_record(1, 0)};
    std::array<std::uint8_t, RECORD_SIZE + 1> r{};
    auto header_of = [&] {
        std::string b = picture_bytes(content);
        for (int i = 0; i < RECORD_SIZE; ++i) r[i] = static_cast<std::uint8_t>(b[i]);
        return decode_header(r);
    };
    PictureHeader h = header_of();
    EXPECT_EQ(h.element_count, 2);
    EXPECT_EQ(h.mode_word, 1);
    EXPECT_EQ(h.origin_x, -5);
    EXPECT_EQ(h.origin_y, 300);
    EXPECT_EQ(h.version, 3);

    content.element_count = -4;
    EXPECT_EQ(header_of().element_count, -4);

    const std::vector<std::pair<std::uint8_t, char>> sheets = {{'A', 'A'}, {'E', 'E'}, {'C', 'C'},
                                                               {'F', 'A'}, {'a', 'A'}, {0, 'A'}};
    for (auto [byte, letter] : sheets) {
        content.sheet = byte;
        EXPECT_EQ(header_of().sheet, letter) << int(byte);
    }
    const std::vector<std::pair<std::uint8_t, int>> versions = {{'0', 0},   {'2', 2}, {'9', 9},
                                                                {' ', -16}, {0, -48}, {0xB0, -128}};
    for (auto [byte, version] : versions) {
        content.version_byte = byte;
        EXPECT_EQ(header_of().version, version) << int(byte);
        EXPECT_EQ(content.version(), version);
    }
}

TEST(PictureWriterFile, TruncatesAndWrites) {
    PictureContent content;
    content.records = {line_record(0, 0, 1, 0)};
    content.truncate_to = 40;
    EXPECT_EQ(picture_bytes(content).size(), 40u);
    content.truncate_to = 49;
    content.truncate_line = 3;
    try {
        picture_bytes(content);
        ADD_FAILURE() << "no error";
    } catch (const PictureError& e) {
        EXPECT_EQ(e.line, 3);
    }

    content.truncate_to.reset();
    TempDir dir;
    std::string path = (dir.path() / "out.pic").string();
    write_picture(content, path);
    EXPECT_EQ(testing::read_file(path), picture_bytes(content));
    EXPECT_THROW(write_picture(content, (dir.path() / "no" / "such" / "dir.pic").string()),
                 PictureError);
}

}  // namespace
}  // namespace pavo
