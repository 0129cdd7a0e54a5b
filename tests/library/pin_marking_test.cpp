// SPDX-License-Identifier: MIT
#include "library/pin_marking.h"

#include <gtest/gtest.h>

#include "library/lib_fixture.h"
#include "support/elements.h"

namespace pavo {
namespace {

using testing::LibraryTest;
using testing::make;
using testing::PartFile;

TEST(IsPinText, FirstCharacterDecides) {
    for (const char* yes : {"A", "Z", "1", "9", "12", "A,1", "Vcc"})
        EXPECT_TRUE(is_pin_text(yes)) << yes;
    for (const char* no : {"", "0", "01", "a", "z1", "u?", "p?", "%pins", "-1", " 1", "@", "["})
        EXPECT_FALSE(is_pin_text(no)) << no;
}

Element line(int x1, int y1, int x2, int y2, int attr = 0) {
    Element e = make(KIND_LINE, x1, y1, x2, y2);
    e.attr = static_cast<std::uint8_t>(attr);
    return e;
}

Element text(int x, int y, const std::string& name) {
    return make(KIND_TEXT, x, y, 0, 0, name);
}

class MarkPins : public LibraryTest {
  protected:
    // One section of `units` blocks laid out from slot 2, each block followed
    // by its blank slot.
    int part(const std::vector<std::vector<Element>>& blocks) {
        int size = static_cast<int>(blocks[0].size()) + 1;
        Element& h = lib(1);
        h.xu = static_cast<std::int16_t>(size * static_cast<int>(blocks.size()));
        h.set_kind_word(static_cast<int>(blocks.size()));
        for (std::size_t u = 0; u < blocks.size(); ++u)
            for (std::size_t i = 0; i < blocks[u].size(); ++i)
                lib(2 + static_cast<int>(u) * size + static_cast<int>(i)) = blocks[u][i];
        int k = new_entry("P");
        plist(k).first_header() = 1;
        return k;
    }
    void expect_pin(int slot, const std::string& name) {
        EXPECT_EQ(lib(slot).kind_word(), KIND_PIN) << "slot " << slot;
        EXPECT_EQ(lib(slot).name, name) << "slot " << slot;
    }
    void expect_line(int slot) {
        EXPECT_EQ(lib(slot).kind, KIND_LINE) << "slot " << slot;
        EXPECT_EQ(lib(slot).name, "") << "slot " << slot;
    }
};

TEST_F(MarkPins, PinTextOnTheLine) {
    struct Case {
        const char* what;
        std::vector<Element> texts;
        const char* pin;  // nullptr: stays a line
    };
    const Case cases[] = {
        {"on an end", {text(20, 0, "12")}, "12"},
        {"one beyond the end", {text(21, 5, "3")}, "3"},
        {"two beyond the end", {text(22, 0, "3")}, nullptr},
        {"too far across", {text(10, 6, "3")}, nullptr},
        {"name text first", {text(10, 0, "u?"), text(10, 2, "3")}, "3"},
        {"lower slot wins", {text(10, 0, "A"), text(10, 0, "B")}, "A"},
        {"only non-pin texts", {text(10, 0, "0"), text(5, 0, "abc"), text(0, 0, "p?")}, nullptr},
        {"text off the line first", {text(50, 0, "7"), text(10, 0, "8")}, "8"},
    };
    for (const Case& c : cases) {
        std::vector<Element> block{line(0, 0, 20, 0, 3)};
        block.insert(block.end(), c.texts.begin(), c.texts.end());
        for (int i = 0; i < 10; ++i) lib(i).clear();
        tables().plist_count = 0;
        mark_pins(run().parts, part({block}));
        SCOPED_TRACE(c.what);
        if (c.pin) {
            expect_pin(2, c.pin);
            EXPECT_EQ(lib(2).attr, 0);
        } else {
            expect_line(2);
        }
        EXPECT_EQ(lib(2).xv, 20) << c.what;
        // Texts stay texts.
        EXPECT_EQ(lib(3).kind, KIND_TEXT) << c.what;
    }
}

TEST_F(MarkPins, SlantedLinesAreNeverPins) {
    mark_pins(run().parts, part({{line(0, 0, 20, 20), text(0, 0, "1")}}));
    expect_line(2);
}

TEST_F(MarkPins, OneTextNamesSeveralLines) {
    mark_pins(run().parts, part({{line(0, 0, 20, 0), line(10, -10, 10, 10), text(10, 0, "5")}}));
    expect_pin(2, "5");
    expect_pin(3, "5");
}

TEST_F(MarkPins, TextsOnlyNameLinesOfTheirOwnUnit) {
    mark_pins(run().parts, part({{line(0, 0, 20, 0), text(5, 0, "a")},
                                 {line(0, 0, 20, 0), text(5, 0, "2")},
                                 {line(0, 0, 20, 0), text(5, 0, "b")}}));
    expect_line(2);
    expect_pin(5, "2");
    expect_line(8);
}

TEST_F(MarkPins, SectionsUpToTheLastOne) {
    // Section 0 at 1..4, section 1 at 6..9; a section 2 that the entry does not list.
    auto section = [&](int h, int s, int next_link) {
        lib(h).xu = 3;
        lib(h).yu = static_cast<std::int16_t>(next_link);
        lib(h).set_kind_word(1);
        lib(h).yv = static_cast<std::int16_t>(s);
        lib(h + 1) = line(0, 0, 20, 0);
        lib(h + 2) = text(0, 0, std::to_string(s + 1));
    };
    section(1, 0, 5);
    section(6, 1, 10);
    section(11, 2, 0);
    int k = new_entry("S");
    plist(k).first_header() = 1;
    plist(k).last_section() = 1;
    mark_pins(run().parts, k);
    expect_pin(2, "1");
    expect_pin(7, "2");
    expect_line(12);
}

TEST_F(MarkPins, ThreeUnitPartFromItsFile) {
    int k = load("TRI", PartFile()
                            .line(-266, -111, -246, -111)
                            .text(-262, -111, "1a")
                            .line(-206, -111, -186, -111)
                            .text(-190, -111, "2b")
                            .text(-230, -130, "u?")
                            .text(-230, -90, "p?")
                            .text(0, 0, "p=3")
                            .text(0, 0, "%pins 5 6")
                            .text(0, 0, "%pins 9 10"));
    mark_pins(run().parts, k);
    const char* names[] = {"1a", "2b", "5a", "6b", "9a", "10b"};
    for (int u = 0; u < 3; ++u) {
        expect_pin(2 + 7 * u, names[2 * u]);
        expect_pin(4 + 7 * u, names[2 * u + 1]);
    }
}

TEST_F(MarkPins, CommaMovesTheTextOntoThePin) {
    // "A,1" stands 4 left of the pin; its point moves 16 right, onto it.
    int k = load("COM", PartFile()
                            .line(-266, -111, -246, -111)
                            .text(-270, -111, "A,1")
                            .text(0, 0, "p?")
                            .text(0, 0, "p=2")
                            .text(0, 0, "%pins 7"));
    mark_pins(run().parts, k);
    expect_pin(2, "A,1");
    expect_pin(6, "71");
}

TEST_F(MarkPins, SectionsAfterContFromTheFile) {
    int k = load("SEC", PartFile()
                            .line(-266, -111, -246, -111)
                            .text(-262, -111, "1")
                            .text(0, 0, "p?")
                            .text(0, 0, "x")
                            .text(0, 0, "%cont")
                            .line(-266, -111, -246, -111)
                            .text(-262, -111, "2")
                            .text(0, 0, "p?")
                            .text(0, 0, "p=2")
                            .text(0, 0, "%pins 3"));
    mark_pins(run().parts, k);
    expect_pin(2, "1");
    expect_pin(8, "2");
    expect_pin(12, "32");
}

TEST_F(MarkPins, EntriesWithoutADrawingAreLeftAlone) {
    // A part whose file is missing names slot 0; an abandoned load likewise.
    int k = new_entry("NONE");
    mark_pins(run().parts, k);
    tables().lib_count = 2498;
    int k2 = load("FULL", PartFile().line(0, 0, 20, 0).text(0, 0, "1").text(0, 0, "p?"));
    mark_pins(run().parts, k2);
    for (int i = 0; i < LIB_SLOTS; ++i) ASSERT_NE(lib(i).kind, KIND_PIN) << i;
}

}  // namespace
}  // namespace pavo
