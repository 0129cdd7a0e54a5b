// SPDX-License-Identifier: MIT
#include "library/part_reader.h"

#include <gtest/gtest.h>

#include "library/lib_fixture.h"

namespace pavo {
namespace {

using testing::LibraryTest;
using testing::PartFile;

void expect_blank(const Element& e, int slot) {
    EXPECT_EQ(e.xu, 0) << "slot " << slot;
    EXPECT_EQ(e.yu, 0) << "slot " << slot;
    EXPECT_EQ(e.kind_word(), 0) << "slot " << slot;
    EXPECT_EQ(e.xv, 0) << "slot " << slot;
    EXPECT_EQ(e.yv, 0) << "slot " << slot;
    EXPECT_EQ(e.ref, 0) << "slot " << slot;
    EXPECT_EQ(e.aux, 0) << "slot " << slot;
    EXPECT_EQ(e.tag, 0) << "slot " << slot;
    EXPECT_EQ(e.name, "") << "slot " << slot;
}

// Section header words: section_slots, next_link, units, end mark, section_no.
void expect_header(const Element& h, int slots, int next_link, int units, int end_mark,
                   int section_no) {
    EXPECT_EQ(h.xu, slots);
    EXPECT_EQ(h.yu, next_link);
    EXPECT_EQ(h.kind, units);
    EXPECT_EQ(h.attr, 0);
    EXPECT_EQ(h.xv, end_mark);
    EXPECT_EQ(h.yv, section_no);
    EXPECT_EQ(h.ref, 0);
    EXPECT_EQ(h.aux, 0);
    EXPECT_EQ(h.tag, 0);
    EXPECT_EQ(h.name, "");
}

// Two pins, a name text, "p?", then a single-unit power text in the count
// record and another in the trailing window.
PartFile gate_file() {
    PartFile f;
    f.words(KIND_LINE, -266, -111, -246, -111, 3, 4, 5)
        .text(-262, -111, "1")
        .line(-206, -111, -186, -111)
        .text(-190, -111, "4")
        .text(-230, -130, "u?")
        .text(-230, -90, "p?")
        .text(0, 0, "g=7")
        .text(0, 0, "VCC=14  ");
    return f;
}

using PartReader = LibraryTest;

TEST_F(PartReader, UnitOneUpToTheFirstPText) {
    int k = load("GATE", gate_file());
    EXPECT_EQ(t.console.output, "");
    EXPECT_EQ(t.console.key_waits, 0);

    PlistEntry& e = plist(k);
    EXPECT_EQ(e.record_count(), 8);
    EXPECT_EQ(e.first_header(), 1);
    EXPECT_EQ(e.last_section(), 0);
    EXPECT_EQ(e.no_nested_part(), 1);
    EXPECT_EQ(e.power_first(), 0);
    EXPECT_EQ(e.power_count(), 2);
    for (int w : {3, 4, 5, 6}) EXPECT_EQ(e.words[w], 0);

    expect_header(lib(1), 7, 0, 1, END_MARK, 0);
    const Element& line = lib(2);
    EXPECT_EQ(line.kind_word(), KIND_LINE);
    EXPECT_EQ(line.xu, -266);
    EXPECT_EQ(line.yu, -111);
    EXPECT_EQ(line.xv, -246);
    EXPECT_EQ(line.yv, -111);
    EXPECT_EQ(line.ref, 3);
    EXPECT_EQ(line.aux, 4);
    EXPECT_EQ(line.tag, 5);
    EXPECT_EQ(line.name, "");
    EXPECT_EQ(lib(3).kind, KIND_TEXT);
    EXPECT_EQ(lib(3).name, "1");
    EXPECT_EQ(lib(3).xu, -262);
    EXPECT_EQ(lib(5).name, "4");
    EXPECT_EQ(lib(6).name, "u?");
    EXPECT_EQ(lib(7).name, "p?");
    EXPECT_EQ(lib(7).yu, -90);
    // The block's blank last slot and the blank after the part.
    expect_blank(lib(8), 8);
    expect_blank(lib(9), 9);
    expect_blank(lib(0), 0);
    EXPECT_EQ(tables().lib_count, 9);

    EXPECT_EQ(tables().power_pin_count, 2);
    EXPECT_EQ(tables().power_pins[0], "g=7");
    EXPECT_EQ(tables().power_pins[1], "VCC=14");
}

TEST_F(PartReader, NameIsUpperCasedAndFileMatchedWithoutCase) {
    dir.write("gate.pic", gate_file().bytes());
    run().settings.library_path = dir.str() + "\\";
    int k = new_entry("gAte");
    load_part(run().parts, k);
    EXPECT_EQ(plist(k).name, "GATE");
    EXPECT_EQ(plist(k).record_count(), 8);
    EXPECT_EQ(t.console.output, "");
}

TEST_F(PartReader, TypesResolveOnlyInsideTheLibrary) {
    // The library is dir/lib; a file beside it, one in a subfolder of it.
    dir.write("EVIL.pic", gate_file().bytes());
    dir.write("lib/SUB/GATE.pic", gate_file().bytes());
    dir.write("lib/GATE.pic", gate_file().bytes());
    run().settings.library_path = dir.str() + "/lib\\";
    struct Case {
        const char* type;
        bool loads;
    };
    for (const Case c :
         {Case{"sub/gate", true}, Case{"sub\\..\\gate", true}, Case{"./sub/./gate", true},
          Case{"../EVIL", false}, Case{"sub/../../EVIL", false}, Case{"..\\lib\\gate", false},
          Case{"../../../../x/EVIL", false}}) {
        SCOPED_TRACE(c.type);
        t.console.output.clear();
        int k = new_entry(c.type);
        load_part(run().parts, k);
        EXPECT_EQ(plist(k).record_count() > 0, c.loads);
        std::string type = c.type;
        for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(t.console.output, c.loads ? ""
                                            : "Error in loading:" + dir.str() + "/lib\\" + type +
                                                  " (outside the library)\n");
    }
}

TEST_F(PartReader, SecondPartFollowsTheBlankSlot) {
    load("GATE", gate_file());
    int k = load("OTHER", PartFile().line(1, 2, 3, 4).text(0, 0, "p?"));
    EXPECT_EQ(plist(k).first_header(), 10);
    EXPECT_EQ(plist(k).power_first(), 2);
    EXPECT_EQ(plist(k).power_count(), 0);
    expect_header(lib(10), 3, 0, 1, END_MARK, 0);
    EXPECT_EQ(lib(11).xu, 1);
    EXPECT_EQ(tables().lib_count, 14);
}

TEST_F(PartReader, FileWithoutPTextIsAllUnitOne) {
    int k = load("ART", PartFile().line(0, 0, 10, 0).text(5, 0, "AB").line(0, 5, 10, 5));
    EXPECT_EQ(plist(k).record_count(), 3);
    expect_header(lib(1), 4, 0, 1, END_MARK, 0);
    EXPECT_EQ(lib(4).kind, KIND_LINE);
    EXPECT_EQ(lib(4).yu, 5);
    expect_blank(lib(5), 5);
    EXPECT_EQ(tables().lib_count, 6);
}

struct TextCase {
    std::string field;
    int no_pin_designators;
    std::string name;
    int xu;  // the text stands at x = 100
};

class UnitOneText : public LibraryTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(UnitOneText, IsPreparedAndFixed) {
    const TextCase& c = GetParam();
    run().settings.no_pin_designators = static_cast<std::int16_t>(c.no_pin_designators);
    load("T", PartFile().text(100, 7, c.field).text(0, 0, "p?"));
    EXPECT_EQ(lib(2).name, c.name);
    EXPECT_EQ(lib(2).xu, c.xu);
    EXPECT_EQ(lib(2).yu, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitOneText,
    ::testing::Values(TextCase{"AB  ", 0, "AB", 100}, TextCase{"1|2", 0, "1 2", 100},
                      // Blanks are removed before '|' becomes a blank.
                      TextCase{"1|", 0, "1 ", 100},
                      // A comma moves the point 8 per character position.
                      TextCase{"A,12", 0, "A,12", 116}, TextCase{"AB,1", 0, "AB,1", 124},
                      TextCase{",1", 0, ",1", 108},
                      // A ';' becomes ',' after the test, so it never moves the point.
                      TextCase{"A;12", 0, "A,12", 100}, TextCase{"A,1;2", 0, "A,1,2", 116},
                      TextCase{"A;1;2", 0, "A,1;2", 100},
                      // "n" mode cuts before the first lower-case letter after the first.
                      TextCase{"1a", 1, "1", 100}, TextCase{"1a", 0, "1a", 100},
                      TextCase{"A1b2", 1, "A1", 100}, TextCase{"aB", 1, "aB", 100},
                      TextCase{"1 a  ", 1, "1 ", 100}, TextCase{"b,1;c", 1, "b,1,", 116},
                      TextCase{"u?", 1, "u?", 100}));

TEST_F(PartReader, FixPinTextOfLaterUnitsOnlyReplacesTheSemicolon) {
    Element e;
    e.xu = 10;
    e.name = "A,1;2";
    fix_pin_text(e, false);
    EXPECT_EQ(e.xu, 10);
    EXPECT_EQ(e.name, "A,1,2");
}

struct OldFormatCase {
    std::uint8_t version_byte;
    int mode_word;
    int shift_y;  // 0: not converted
};

class OldFormat : public LibraryTest, public ::testing::WithParamInterface<OldFormatCase> {};

TEST_P(OldFormat, ShiftsCoordinates) {
    const OldFormatCase& c = GetParam();
    PartFile f(0, c.mode_word);
    f.version_byte(c.version_byte);
    for (int kind : {1, 2, 5, 9, 3, 7, 10}) f.words(kind, 1000, 2000, 3000, 4000);
    f.words(0, 50, 60, 70, 80).text(1000, 2000, "A,1").text(400, 300, "p?");
    load("OLD", f);

    const int sx = c.shift_y == 0 ? 0 : OLD_SHIFT_X;
    const int sy = c.shift_y;
    for (int slot = 2; slot <= 8; ++slot) {
        const Element& e = lib(slot);
        bool both = e.kind == 1 || e.kind == 2 || e.kind == 5 || e.kind == 9;
        EXPECT_EQ(e.xu, 1000 - sx) << "kind " << int(e.kind);
        EXPECT_EQ(e.yu, 2000 - sy) << "kind " << int(e.kind);
        EXPECT_EQ(e.xv, both ? 3000 - sx : 3000) << "kind " << int(e.kind);
        EXPECT_EQ(e.yv, both ? 4000 - sy : 4000) << "kind " << int(e.kind);
    }
    // Kind 0 loses its first point when converted and keeps the second.
    EXPECT_EQ(lib(9).xu, sy == 0 ? 50 : 0);
    EXPECT_EQ(lib(9).yu, sy == 0 ? 60 : 0);
    EXPECT_EQ(lib(9).xv, 70);
    EXPECT_EQ(lib(9).yv, 80);
    // A text moves by its comma first.
    EXPECT_EQ(lib(10).xu, 1016 - sx);
    EXPECT_EQ(lib(10).yu, 2000 - sy);
    EXPECT_EQ(lib(11).xu, 400 - sx);
    EXPECT_EQ(lib(11).yu, 300 - sy);
}

INSTANTIATE_TEST_SUITE_P(Versions, OldFormat,
                         ::testing::Values(OldFormatCase{'1', 1, 80}, OldFormatCase{'1', 0, 161},
                                           OldFormatCase{'1', 2, 161}, OldFormatCase{'0', 1, 80},
                                           OldFormatCase{' ', 1, 80}, OldFormatCase{'\0', 0, 161},
                                           OldFormatCase{'2', 1, 0}, OldFormatCase{'3', 0, 0}));

// A two-pin unit 1 (texts "1a" and "2b"), then `tail` records.
PartFile two_pin_unit() {
    PartFile f;
    f.line(-266, -111, -246, -111)
        .text(-262, -111, "1a")
        .line(-206, -111, -186, -111)
        .text(-190, -111, "2b")
        .text(-230, -130, "u?")
        .text(-230, -90, "p?");
    return f;
}

struct ThreeUnitCase {
    int no_pin_designators;
    const char* names[6];  // the pin texts of units 1, 2, 3
};

class ThreeUnits : public LibraryTest, public ::testing::WithParamInterface<ThreeUnitCase> {};

TEST_P(ThreeUnits, CopiesTakeTheListedPinNumbers) {
    const ThreeUnitCase& c = GetParam();
    run().settings.no_pin_designators = static_cast<std::int16_t>(c.no_pin_designators);
    int k = load("TRI",
                 two_pin_unit().text(0, 0, "p=3").text(0, 0, "%pins 5 6").text(0, 0, "%pins 9 10"));
    EXPECT_EQ(t.console.output, "");
    EXPECT_EQ(plist(k).power_count(), 0);
    // unit_size 7: units at 2..8, 9..15, 16..22.
    expect_header(lib(1), 21, 0, 3, END_MARK, 0);
    for (int u = 0; u < 3; ++u) {
        int b = 2 + 7 * u;
        EXPECT_EQ(lib(b).kind, KIND_LINE);
        EXPECT_EQ(lib(b).xu, -266);
        EXPECT_EQ(lib(b + 1).name, c.names[2 * u]) << "unit " << u + 1;
        EXPECT_EQ(lib(b + 1).xu, -262);
        EXPECT_EQ(lib(b + 3).name, c.names[2 * u + 1]) << "unit " << u + 1;
        EXPECT_EQ(lib(b + 3).xu, -190);
        EXPECT_EQ(lib(b + 4).name, "u?");
        EXPECT_EQ(lib(b + 5).name, "p?");
        expect_blank(lib(b + 6), b + 6);
    }
    expect_blank(lib(23), 23);
    EXPECT_EQ(tables().lib_count, 23);
    EXPECT_EQ(run().library.pin_number_list[0], "5");
    EXPECT_EQ(run().library.pin_number_list[3], "10");
    EXPECT_EQ(run().library.pins_text, "%pins 9 10");
}

INSTANTIATE_TEST_SUITE_P(PinModes, ThreeUnits,
                         ::testing::Values(ThreeUnitCase{0, {"1a", "2b", "5a", "6b", "9a", "10b"}},
                                           ThreeUnitCase{1, {"1", "2", "5", "6", "9", "10"}}));

TEST_F(PartReader, LaterUnitTextsKeepTheMovedPoint) {
    load("C",
         PartFile().text(0, 0, "A,1").text(0, 0, "p?").text(0, 0, "p=2").text(0, 0, "%pins 7;2"));
    EXPECT_EQ(lib(2).xu, 16);
    EXPECT_EQ(lib(5).name, "7,21");
    EXPECT_EQ(lib(5).xu, 16);
}

TEST_F(PartReader, EightUnitsAreAccepted) {
    PartFile f = PartFile().text(0, 0, "1").text(0, 0, "p?").text(0, 0, "p=8");
    for (int u = 2; u <= 8; ++u) f.text(0, 0, "%pins " + std::to_string(u));
    int k = load("OCT", f);
    EXPECT_EQ(t.console.output, "");
    expect_header(lib(1), 24, 0, 8, END_MARK, 0);
    EXPECT_EQ(lib(2 + 3 * 7).name, "81");
    EXPECT_EQ(tables().lib_count, 26);
    EXPECT_EQ(plist(k).record_count(), 10);
}

TEST_F(PartReader, NineUnitsAreRefused) {
    load("GATE", gate_file());
    int k = load("NONA", PartFile().text(0, 0, "1").text(0, 0, "p?").text(0, 0, "p=9"));
    EXPECT_EQ(t.console.output, "Too many parts/package [push enter]\n");
    EXPECT_EQ(t.console.key_waits, 1);
    EXPECT_EQ(plist(k).record_count(), 3);
    EXPECT_EQ(tables().lib_count, 9);
    EXPECT_EQ(tables().power_pin_count, 2);
}

TEST_F(PartReader, PinsTextMustComeFirst) {
    const PartFile files[] = {
        two_pin_unit().text(0, 0, "p=2").text(0, 0, "pins 5 6"),
        two_pin_unit().text(0, 0, "p=3").text(0, 0, "%pins 5 6").text(0, 0, "VCC=5"),
        // The elements run out before the list.
        two_pin_unit().text(0, 0, "p=2"),
    };
    for (const PartFile& f : files) {
        t.console.output.clear();
        t.console.key_waits = 0;
        load("BAD", f);
        EXPECT_EQ(t.console.output, "Format error in part BAD\n");
        EXPECT_EQ(t.console.key_waits, 1);
        EXPECT_EQ(tables().lib_count, 0);
    }
}

TEST_F(PartReader, FewerListedNumbersUseTheLastCount) {
    // The list is indexed with the count of the last "%pins" text.
    load("F", two_pin_unit().text(0, 0, "p=3").text(0, 0, "%pins 5 6").text(0, 0, "%pins 9"));
    EXPECT_EQ(lib(10).name, "5a");
    EXPECT_EQ(lib(12).name, "2b");
    EXPECT_EQ(lib(17).name, "6a");
    EXPECT_EQ(lib(19).name, "2b");
}

TEST_F(PartReader, LongPinNumbersAreCut) {
    load("L", two_pin_unit().text(0, 0, "p=2").text(0, 0, "%pins 1234567890AB 7"));
    EXPECT_EQ(run().library.pin_number_list[0], "123456789");
    EXPECT_EQ(lib(10).name, "123456789a");
    EXPECT_EQ(lib(12).name, "7b");
}

TEST_F(PartReader, MoreThanAHundredPinNumbers) {
    // Seven continued lists of 25 numbers each: 175 numbers for 100 entries.
    PartFile f = PartFile().text(0, 0, "1").text(0, 0, "p?").text(0, 0, "p=8");
    for (int r = 0; r < 7; ++r) {
        std::string text = "%pins";
        for (int w = 0; w < 25; ++w) text += std::string(" ") + char('A' + r) + char('a' + w);
        f.text(0, 0, text);
    }
    load("WIDE", f);
    EXPECT_EQ(t.console.output, "");
    EXPECT_EQ(run().library.pin_number_list[0], "Aa");
    EXPECT_EQ(run().library.pin_number_list[99], "Dy");
    EXPECT_EQ(run().library.pins_text.size(), 80u);
    // unit_size 3; unit u's text takes entry (u - 2) * 25.
    EXPECT_EQ(lib(2 + 3 * 1).name, "Aa1");
    EXPECT_EQ(lib(2 + 3 * 4).name, "Da1");
    EXPECT_EQ(lib(2 + 3 * 5).name, "1");  // entry 100 does not exist
    expect_header(lib(1), 24, 0, 8, END_MARK, 0);
}

struct CountCase {
    std::string count;
    int units;
};

class UnitCount : public LibraryTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UnitCount, BadCountsMakeOneUnit) {
    const CountCase& c = GetParam();
    load("U", PartFile()
                  .line(0, 0, 10, 0)
                  .text(0, 0, "1")
                  .text(0, 0, "p?")
                  .text(0, 0, c.count)
                  .text(0, 0, "VCC=5"));
    EXPECT_EQ(t.console.output, "");
    expect_header(lib(1), 4, 0, c.units, END_MARK, 0);
    EXPECT_EQ(tables().lib_count, 6);
    // The record after the count is in the trailing window, not a pin list.
    ASSERT_GE(tables().power_pin_count, 1);
    EXPECT_EQ(tables().power_pins[tables().power_pin_count - 1], "VCC=5");
}

INSTANTIATE_TEST_SUITE_P(Counts, UnitCount,
                         ::testing::Values(CountCase{"x", 1}, CountCase{"p=1", 1},
                                           CountCase{"p=0", 1}, CountCase{"p=-3", 1},
                                           CountCase{"p=x", 1}, CountCase{"p=", 1}));

TEST_F(PartReader, CountRecordIsAPowerPinOnlyInAOneUnitFirstSection) {
    load("A", PartFile().text(0, 0, "p?").text(0, 0, "p=1"));
    load("B", PartFile().text(0, 0, "p?").text(0, 0, "VDD=3  "));
    load("C", two_pin_unit().text(0, 0, "p=2").text(0, 0, "%pins 3 4"));
    ASSERT_EQ(tables().power_pin_count, 2);
    EXPECT_EQ(tables().power_pins[0], "p=1");
    EXPECT_EQ(tables().power_pins[1], "VDD=3");
    EXPECT_EQ(plist(3).power_count(), 0);
}

TEST_F(PartReader, TrailingWindowPowerPinsWhateverTheKind) {
    // A line whose yv word reads as the text "=".
    int k = load("W", PartFile()
                          .text(0, 0, "p?")
                          .text(0, 0, "x")
                          .words(KIND_LINE, 0, 0, 0, '=')
                          .text(0, 0, "VEE=2")
                          .text(0, 0, "plain"));
    EXPECT_EQ(plist(k).power_count(), 2);
    EXPECT_EQ(tables().power_pins[0], "=");
    EXPECT_EQ(tables().power_pins[1], "VEE=2");
}

// Three sections: one unit with a power text, two units, one unit.
PartFile three_sections() {
    PartFile f;
    f.line(-266, -111, -246, -111)
        .text(-262, -111, "1")
        .text(0, 0, "p?")
        .text(0, 0, "x")
        .text(0, 0, "GND=7")
        .text(0, 0, "%cont")
        .line(-266, -111, -246, -111)
        .text(-262, -111, "2")
        .text(0, 0, "p?")
        .text(0, 0, "p=2")
        .text(0, 0, "%pins 7")
        .text(0, 0, "VCC=9")
        .text(0, 0, "%cont")
        .line(-266, -111, -246, -111)
        .text(-262, -111, "3")
        .text(0, 0, "p?")
        .text(0, 0, "Y=2");
    return f;
}

TEST_F(PartReader, ContStartsSections) {
    int k = load("SEC", three_sections());
    EXPECT_EQ(t.console.output, "");
    EXPECT_EQ(plist(k).last_section(), 2);
    expect_header(lib(1), 4, 6, 1, 0, 0);
    expect_blank(lib(5), 5);
    expect_blank(lib(6), 6);
    expect_header(lib(7), 8, 16, 2, 0, 1);
    EXPECT_EQ(lib(9).name, "2");
    EXPECT_EQ(lib(13).name, "72");  // number and designator
    expect_blank(lib(15), 15);
    expect_blank(lib(16), 16);
    expect_header(lib(17), 4, 0, 1, END_MARK, 2);
    EXPECT_EQ(lib(19).name, "3");
    expect_blank(lib(21), 21);
    EXPECT_EQ(tables().lib_count, 22);
    // Only section 0 gives power pins.
    EXPECT_EQ(plist(k).power_count(), 1);
    EXPECT_EQ(tables().power_pins[0], "GND=7");

    struct Expect {
        int s;
        bool found;
        int units, slots, first;
    };
    for (Expect x : {Expect{0, true, 1, 4, 2}, Expect{1, true, 2, 8, 8}, Expect{2, true, 1, 4, 18},
                     Expect{3, false, 0, 0, 0}}) {
        SectionLookup sec = find_section(run().parts, k, x.s);
        EXPECT_EQ(sec.last_section, 2);
        EXPECT_EQ(sec.found, x.found) << "section " << x.s;
        if (!x.found) continue;
        EXPECT_EQ(sec.units, x.units);
        EXPECT_EQ(sec.section_slots, x.slots);
        EXPECT_EQ(sec.first_slot, x.first);
    }
}

TEST_F(PartReader, ContRightAfterPTextIsTheCountRecord) {
    int k = load("CC", PartFile()
                           .line(-266, -111, -246, -111)
                           .text(-262, -111, "1")
                           .text(0, 0, "p?")
                           .text(0, 0, "%cont")
                           .line(-266, -111, -246, -111)
                           .text(-262, -111, "2")
                           .text(0, 0, "p?"));
    EXPECT_EQ(plist(k).last_section(), 0);
    expect_header(lib(1), 4, 0, 1, END_MARK, 0);
    EXPECT_EQ(tables().lib_count, 6);
}

TEST_F(PartReader, TrailingWindowIsTenRecords) {
    // Continued texts count once: their continuation records are consumed.
    for (int fillers : {9, 10}) {
        tables().lib_count = 0;
        PartFile f = PartFile().text(0, 0, "p?").text(0, 0, "x");
        for (int i = 0; i < fillers; ++i) f.text(0, 0, "LONGTEXT" + std::to_string(i) + "NOPOWER");
        f.text(0, 0, "%cont").text(0, 0, "p?").text(0, 0, "VCC=1");
        int k = load("WIN" + std::to_string(fillers), f);
        EXPECT_EQ(plist(k).last_section(), fillers == 9 ? 1 : 0) << fillers;
        EXPECT_EQ(tables().power_pin_count, 0);
    }
}

TEST_F(PartReader, ContinuationRecordsAreNotElements) {
    // The continuation holds 'd' (100, a part) at byte 4 and "%cont" at byte 8.
    const std::string tricky =
        "ABCDdEFG%cont"
        "1234567";
    PartFile in_window = PartFile().text(0, 0, "p?").text(0, 0, "x").text(0, 0, tricky);
    int k = load("TW", in_window);
    EXPECT_EQ(plist(k).last_section(), 0);
    EXPECT_EQ(plist(k).no_nested_part(), 1);

    PartFile in_rest = PartFile().text(0, 0, "p?").text(0, 0, "x");
    for (int i = 0; i < 11; ++i) in_rest.text(0, 0, "T");
    in_rest.text(0, 0, tricky);
    k = load("TR", in_rest);
    EXPECT_EQ(plist(k).no_nested_part(), 1);
}

TEST_F(PartReader, NestedPartFlag) {
    struct Case {
        const char* what;
        PartFile file;
        int uncounted;  // records at the end that the header does not count
        int no_nested_part;
    };
    auto head = [] { return PartFile().line(0, 0, 10, 0).text(0, 0, "p?").text(0, 0, "x"); };
    auto eleven = [&] {
        PartFile f = head();
        for (int i = 0; i < 11; ++i) f.text(0, 0, "T");
        return f.part(0, 0, 0, "SUB");
    };
    const Case cases[] = {
        {"inside the drawing", PartFile().part(1, 2, 3, "SUB").text(0, 0, "p?").text(0, 0, "x"), 0,
         1},
        {"in the window", head().text(0, 0, "A").part(0, 0, 0, "SUB"), 0, 0},
        {"in the rest of the file", eleven(), 0, 0},
        // The rest of the file is read past the element count.
        {"past the count", eleven(), 1, 0},
        {"none", head().text(0, 0, "A"), 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        int k = load("N" + std::to_string(n++), c.file, c.file.elements() - c.uncounted);
        EXPECT_EQ(plist(k).no_nested_part(), c.no_nested_part) << c.what;
    }
    // A part element in the drawing is kept as an element.
    EXPECT_EQ(lib(2).kind, KIND_PART);
    EXPECT_EQ(lib(2).xu, 1);
    EXPECT_EQ(lib(2).xv, 3);
}

TEST_F(PartReader, PartAfterTheElementsIsNotSeenWhenTheWindowRanOut) {
    PartFile f = PartFile().text(0, 0, "p?").text(0, 0, "x").text(0, 0, "A");
    f.part(0, 0, 0, "SUB");
    int k = load("E", f, f.elements() - 1);
    EXPECT_EQ(plist(k).no_nested_part(), 1);
    EXPECT_EQ(lib(1).xv, END_MARK);
}

TEST_F(PartReader, PartInTheWindowEndsThePart) {
    int k = load("P", PartFile()
                          .text(0, 0, "p?")
                          .text(0, 0, "x")
                          .part(0, 0, 0, "SUB")
                          .text(0, 0, "VCC=5")
                          .text(0, 0, "%cont")
                          .text(0, 0, "p?"));
    EXPECT_EQ(plist(k).no_nested_part(), 0);
    EXPECT_EQ(plist(k).last_section(), 0);
    EXPECT_EQ(plist(k).power_count(), 0);
    EXPECT_EQ(lib(1).xv, 0);
    EXPECT_EQ(tables().lib_count, 4);
}

TEST_F(PartReader, MissingFile) {
    int k = new_entry("nope");
    load_part(run().parts, k);
    EXPECT_EQ(t.console.output, "Error in loading:" + dir.str() + "/NOPE\n");
    EXPECT_EQ(t.console.key_waits, 1);
    EXPECT_EQ(plist(k).name, "NOPE");
    for (int w = 0; w < 10; ++w) EXPECT_EQ(plist(k).words[w], 0);
    EXPECT_EQ(tables().lib_count, 0);
}

TEST_F(PartReader, CountBelowOneIsPartNotFound) {
    for (int count : {0, -1}) {
        t.console.output.clear();
        t.console.key_waits = 0;
        tables().lib_count = 0;
        int k = load("EMPTY", PartFile().text(0, 0, "p?"), count);
        EXPECT_EQ(t.console.output, "part not found:EMPTY\n") << count;
        EXPECT_EQ(t.console.key_waits, 1);
        EXPECT_EQ(plist(k).record_count(), count);
        EXPECT_EQ(plist(k).first_header(), 1);
        EXPECT_EQ(plist(k).no_nested_part(), 1);
        // One unit whose block is a single blank slot.
        expect_header(lib(1), 1, 0, 1, END_MARK, 0);
        expect_blank(lib(2), 2);
        EXPECT_EQ(tables().lib_count, 3);
    }
}

TEST_F(PartReader, ShortFiles) {
    const std::string full = gate_file().bytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* console;
        int lib_count;
    };
    const Case cases[] = {
        {"empty file", "", "part not found:S\n", 3},
        {"half a header", full.substr(0, 10), "part not found:S\n", 3},
        {"header only", full.substr(0, 16), "", 3},
        {"no elements", full.substr(0, 32), "", 3},
        // Three of eight elements, then half a record.
        {"cut", full.substr(0, 32 + 3 * 16 + 5), "", 6},
    };
    for (const Case& c : cases) {
        t.console.output.clear();
        tables().lib_count = 0;
        dir.write("S.pic", c.bytes);
        int k = new_entry("S");
        load_part(run().parts, k);
        EXPECT_EQ(t.console.output, c.console) << c.what;
        EXPECT_EQ(tables().lib_count, c.lib_count) << c.what;
        EXPECT_EQ(lib(1).xv, END_MARK) << c.what;
        EXPECT_EQ(lib(1).kind, 1) << c.what;
    }
}

TEST_F(PartReader, FileEndsInsideAPinList) {
    std::string bytes =
        two_pin_unit().text(0, 0, "p=2").text(0, 0, "%pins 5 6 7 8 9 10 11 12").bytes();
    dir.write("CUT.pic", bytes.substr(0, bytes.size() - 16));
    load_part(run().parts, new_entry("CUT"));
    EXPECT_EQ(t.console.output, "Format error in part CUT\n");
    EXPECT_EQ(tables().lib_count, 0);
}

TEST_F(PartReader, LibraryArrayFull) {
    // Elements may be stored up to slot 2490.
    tables().lib_count = 2487;
    int k = load("FITS", PartFile().line(1, 1, 2, 2).text(0, 0, "p?"));
    EXPECT_EQ(t.console.output, "");
    EXPECT_EQ(plist(k).first_header(), 2488);
    EXPECT_EQ(lib(2490).name, "p?");
    EXPECT_EQ(tables().lib_count, 2492);

    tables().lib_count = 2487;
    k = load("FULL", PartFile().line(1, 1, 2, 2).line(3, 3, 4, 4).text(0, 0, "p?"));
    EXPECT_EQ(t.console.output, "Library array full [push enter]\n");
    EXPECT_EQ(t.console.key_waits, 1);
    EXPECT_EQ(plist(k).record_count(), 0);
    EXPECT_EQ(tables().lib_count, 2487);

    // The next load reuses the slots.
    k = load("NEXT", PartFile().text(0, 0, "p?"));
    EXPECT_EQ(plist(k).first_header(), 2488);
    EXPECT_EQ(lib(2489).name, "p?");
    EXPECT_EQ(tables().lib_count, 2491);
}

TEST_F(PartReader, LibraryArrayFullWhileCopyingUnits) {
    tables().lib_count = 2470;
    PartFile f = PartFile().line(1, 1, 2, 2).text(0, 0, "1").text(0, 0, "p?").text(0, 0, "p=8");
    for (int u = 2; u <= 8; ++u) f.text(0, 0, "%pins " + std::to_string(u));
    int k = load("BIG", f);
    EXPECT_EQ(t.console.output, "Library array full [push enter]\n");
    EXPECT_EQ(t.console.key_waits, 1);
    EXPECT_EQ(plist(k).record_count(), 0);
    EXPECT_EQ(tables().lib_count, 2470);
}

TEST_F(PartReader, LibraryArrayFullAtTheEnd) {
    for (int start : {LIB_SLOTS - 3, LIB_SLOTS - 2, LIB_SLOTS - 1}) {
        t.console.output.clear();
        tables().lib_count = static_cast<std::int16_t>(start);
        int k = load("END" + std::to_string(start), gate_file());
        EXPECT_EQ(t.console.output, "Library array full [push enter]\n") << start;
        EXPECT_EQ(plist(k).record_count(), 0) << start;
        EXPECT_EQ(tables().lib_count, start);
    }
}

TEST_F(PartReader, PowerPinArrayLimit) {
    PartFile f = PartFile().text(0, 0, "p?").text(0, 0, "A=1");
    for (int i = 0; i < 10; ++i) f.text(0, 0, "B=" + std::to_string(i));
    int k = 0;
    for (int n = 0; n < 19; ++n) {
        tables().lib_count = 0;  // the parts may overlap in lib_array
        k = load("PWR" + std::to_string(n), f);
    }
    EXPECT_EQ(tables().power_pin_count, 200);
    EXPECT_EQ(tables().power_pins[199], "B=0");
    EXPECT_EQ(plist(k).power_first(), 198);
    EXPECT_EQ(plist(k).power_count(), 2);
}

}  // namespace
}  // namespace pavo
