// SPDX-License-Identifier: MIT
// The streaming JSON writer: the same texts and numbers as nlohmann-json
// writes them, commas and line breaks where the caller asks.

#include "export/board/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "export/text_utf8.h"

namespace pavo {
namespace {

std::string nlohmann_text(const std::string& utf8) {
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonWriter, TextsAreEscapedAsNlohmannEscapesThem) {
    const std::string cases[] = {
        "",           "plain text", "say \"hi\"", "back\\slash",     "tab\there",
        "\x1b]0;x\a", "del\x7f",    "nul\0x",     "caf\xc3\xa9",     "bad \xff utf-8",
        "\r\n\b\f",   "/slash",     "\xe2\x82",   "\xf0\x9f\x98\x80"};
    for (const std::string& text : cases) {
        std::ostringstream out;
        {
            JsonWriter w(out);
            w.value(text);
        }
        EXPECT_EQ(out.str(), nlohmann_text(text)) << text;
    }
}

TEST(JsonWriter, DrawingTextsAreCodePage437) {
    for (const std::string dos : {"plain", "\x80\x81 \xe1", "tab\t\"q\"", "\x7f\x01"}) {
        std::ostringstream out;
        {
            JsonWriter w(out);
            w.dos_text(dos);
        }
        EXPECT_EQ(out.str(), nlohmann_text(utf8_of(dos))) << dos;
    }
}

TEST(JsonWriter, NumbersAsNlohmannWritesThem) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.begin_array();
        w.value(-32768);
        w.value(std::int16_t{-5});
        w.value(4000000000u);
        w.value(0.109375);
        w.value(1e-7);
        w.value(3.0);
        w.value(true);
        w.end_array();
    }
    const nlohmann::json expected = {-32768, -5, 4000000000u, 0.109375, 1e-7, 3.0, true};
    EXPECT_EQ(out.str(), expected.dump());
}

TEST(JsonWriter, CommasBetweenItemsAndLinesWhereAsked) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.begin_object();
        w.field("a", 1);
        w.line();
        w.key("list");
        w.begin_array();
        for (int i = 0; i < 3; ++i) {
            w.line();
            w.begin_object();
            w.field("i", i);
            w.field("v", std::vector<int>{i, i});
            w.end_object();
        }
        w.end_array();
        w.field("empty", std::vector<int>{});
        w.key("o");
        w.begin_object();
        w.end_object();
        w.line();
        w.end_object();
    }
    EXPECT_EQ(out.str(),
              "{\"a\":1,\n\"list\":[\n{\"i\":0,\"v\":[0,0]},\n{\"i\":1,\"v\":[1,1]},\n"
              "{\"i\":2,\"v\":[2,2]}],\"empty\":[],\"o\":{}\n}");
    EXPECT_TRUE(nlohmann::json::accept(out.str()));
}

// A document far larger than the writer's block goes out whole and in order.
TEST(JsonWriter, LongDocumentsAreHandedOnInBlocks) {
    std::ostringstream out;
    nlohmann::json expected = nlohmann::json::array();
    {
        JsonWriter w(out);
        w.begin_array();
        const std::string long_text(100000, 'x');
        for (int i = 0; i < 20000; ++i) {
            w.value("item " + std::to_string(i));
            expected.push_back("item " + std::to_string(i));
        }
        w.value(long_text);
        expected.push_back(long_text);
        w.end_array();
    }
    EXPECT_EQ(out.str(), expected.dump());
}

}  // namespace
}  // namespace pavo
