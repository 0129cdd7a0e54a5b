// SPDX-License-Identifier: MIT
#include "library/part_lookup.h"

#include <gtest/gtest.h>

#include "library/lib_fixture.h"
#include "platform/run_end.h"

namespace pavo {
namespace {

using testing::LibraryTest;
using testing::PartFile;

// Pins 1 and 4, the name text 'u?'.
PartFile gate_file() {
    PartFile f;
    f.line(-266, -111, -246, -111)
        .text(-262, -111, "1")
        .line(-206, -111, -186, -111)
        .text(-190, -111, "4")
        .text(-230, -130, "u?")
        .text(-230, -90, "p?")
        .text(0, 0, "x");
    return f;
}

// Section 0: one unit at slots 2..5. Section 1: three units at 8..11,
// 12..15, 16..19.
PartFile sections_file() {
    PartFile f;
    f.line(-266, -111, -246, -111)
        .text(-262, -111, "1")
        .text(0, 0, "p?")
        .text(0, 0, "x")
        .text(0, 0, "%cont")
        .line(-266, -111, -246, -111)
        .text(-262, -111, "2")
        .text(0, 0, "p?")
        .text(0, 0, "p=3")
        .text(0, 0, "%pins 5")
        .text(0, 0, "%pins 6");
    return f;
}

class PartLookup : public LibraryTest {
  protected:
    // Starts a new page: the library side is emptied.
    void new_page() {
        clear_library(run().tables);
        tables().lib_count = 0;
        tables().plist_count = 0;
        tables().power_pin_count = 0;
    }
};

TEST_F(PartLookup, ResolvesTheTypeAfterTheColon) {
    write("GATE", gate_file());
    int e = instance("u:GATE");
    PinRange r = find_part(run().parts, e);
    EXPECT_EQ(t.console.output, "Loading part: GATE\n");
    EXPECT_EQ(r.first_pin, 2);
    EXPECT_EQ(r.pin_slots, 7);
    EXPECT_EQ(tables().plist_count, 1);
    EXPECT_EQ(plist(1).name, "GATE");
    EXPECT_EQ(page().pic[e].kind, KIND_PART + 1);
    EXPECT_EQ(page().pic[e].name, "u");
    EXPECT_EQ(page().pic[e].ref, 0);
    // The pins were marked.
    EXPECT_EQ(lib(2).kind, KIND_PIN);
    EXPECT_EQ(lib(2).name, "1");
    EXPECT_EQ(lib(4).kind, KIND_PIN);
    EXPECT_EQ(lib(4).name, "4");

    // A name without ':' is the type itself; the type is loaded once per page.
    int e2 = instance("GATE", 3 << 6);
    PinRange r2 = find_part(run().parts, e2);
    EXPECT_EQ(r2.first_pin, 2);
    EXPECT_EQ(t.console.output, "Loading part: GATE\n");
    EXPECT_EQ(page().pic[e2].kind, KIND_PART + 1);
    EXPECT_EQ(page().pic[e2].name, "u");
    EXPECT_EQ(page().pic[e2].ref, 3 << 6);

    // Later lookups of a resolved instance only decode.
    find_part(run().parts, e);
    EXPECT_EQ(t.console.output, "Loading part: GATE\n");

    new_page();
    find_part(run().parts, instance("u:GATE"));
    EXPECT_EQ(t.console.output, "Loading part: GATE\nLoading part: GATE\n");
}

TEST_F(PartLookup, LowerCaseTypeLoadsASecondEntry) {
    write("GATE", gate_file());
    find_part(run().parts, instance("u:GATE"));
    int e = instance("u:gate");
    PinRange r = find_part(run().parts, e);
    EXPECT_EQ(t.console.output, "Loading part: GATE\nLoading part: gate\n");
    EXPECT_EQ(tables().plist_count, 2);
    EXPECT_EQ(plist(2).name, "GATE");
    EXPECT_EQ(page().pic[e].kind, KIND_PART + 2);
    EXPECT_EQ(r.first_pin, plist(2).first_header() + 1);
    EXPECT_EQ(r.pin_slots, 7);
}

TEST_F(PartLookup, UnitAndSectionFromTheReference) {
    write("SEC", sections_file());
    struct Case {
        std::int16_t ref;
        int first_pin, pin_slots;
    };
    const Case cases[] = {
        {NO_REF, 2, 4},
        {0, 2, 4},
        {12 << 6, 2, 4},
        {1 << 3, 8, 4},
        {(1 << 3) | 2, 16, 4},
        {(5 << 6) | (1 << 5) | (1 << 3) | 1, 12, 4},  // the pin-number bit is not decoded here
        {(1 << 3) | 3, 0, 0},                         // unit 4 of 3: no pins
        {1, 0, 0},                                    // unit 2 of 1
        {2 << 3, 0, 0},                               // no section 2
    };
    for (const Case& c : cases) {
        int e = instance("x:SEC", c.ref);
        PinRange r = find_part(run().parts, e);
        EXPECT_EQ(r.pin_slots, c.pin_slots) << "ref " << c.ref;
        if (c.pin_slots > 0) {
            EXPECT_EQ(r.first_pin, c.first_pin) << "ref " << c.ref;
        }
        EXPECT_EQ(page().pic[e].kind, KIND_PART + 1);
        // A drawing with only "p?" leaves the name and the reference alone.
        EXPECT_EQ(page().pic[e].name, "x:SEC");
        EXPECT_EQ(page().pic[e].ref, c.ref);
    }
    EXPECT_EQ(t.console.output, "Loading part: SEC\n");
}

TEST_F(PartLookup, ConnectorPseudoPart) {
    write("GATE", gate_file());
    find_part(run().parts, instance("u:GATE"));
    ASSERT_EQ(tables().lib_count, 9);

    int e = instance("CONN", (4 << 6) | 9);
    PinRange r = find_part(run().parts, e);
    EXPECT_EQ(r.first_pin, 11);
    EXPECT_EQ(r.pin_slots, 2);
    EXPECT_EQ(page().pic[e].ref, 0);
    EXPECT_EQ(page().pic[e].kind, KIND_PART);
    EXPECT_EQ(page().pic[e].name, "CONN");
    const Element& h = lib(10);
    EXPECT_EQ(h.xu, 2);
    EXPECT_EQ(h.yu, 0);
    EXPECT_EQ(h.kind_word(), 1);
    EXPECT_EQ(h.xv, END_MARK);
    EXPECT_EQ(h.yv, 0);
    EXPECT_EQ(lib(11).kind_word(), 0);
    const Element& pin = lib(12);
    EXPECT_EQ(pin.kind_word(), KIND_PIN);
    EXPECT_EQ(pin.xu, -276);
    EXPECT_EQ(pin.yu, -111);
    EXPECT_EQ(pin.xv, -216);
    EXPECT_EQ(pin.yv, -111);
    EXPECT_EQ(pin.name, "");
    EXPECT_EQ(lib(13).kind_word(), 0);
    EXPECT_EQ(tables().lib_count, 13);
    EXPECT_EQ(plist(CONN_ENTRY).record_count(), 4);
    EXPECT_EQ(plist(CONN_ENTRY).first_header(), 10);
    EXPECT_EQ(plist(CONN_ENTRY).last_section(), 1);
    EXPECT_EQ(tables().plist_count, 1);
    EXPECT_EQ(t.console.output, "Loading part: GATE\n");

    // Built once per page.
    int e2 = instance("CONN", 5);
    PinRange r2 = find_part(run().parts, e2);
    EXPECT_EQ(r2.first_pin, 11);
    EXPECT_EQ(r2.pin_slots, 2);
    EXPECT_EQ(page().pic[e2].ref, 0);
    EXPECT_EQ(tables().lib_count, 13);

    // And again on the next page.
    new_page();
    PinRange r3 = find_part(run().parts, instance("CONN"));
    EXPECT_EQ(r3.first_pin, 2);
    EXPECT_EQ(lib(3).kind_word(), KIND_PIN);
    EXPECT_EQ(tables().lib_count, 4);
}

TEST_F(PartLookup, LastNameTextWins) {
    write("NAMED", PartFile()
                       .line(-266, -111, -246, -111)
                       .text(-262, -111, "1")
                       .text(0, 0, "u?")
                       .text(0, 0, "U?")
                       .text(0, 0, "r?")
                       .text(0, 0, "%?")
                       .text(0, 0, "rx")
                       .text(0, 0, "p?"));
    int e = instance("q:NAMED");
    find_part(run().parts, e);
    EXPECT_EQ(page().pic[e].name, "r");
    EXPECT_EQ(page().pic[e].ref, 0);
    int e2 = instance("NAMED", 7 << 6);
    find_part(run().parts, e2);
    EXPECT_EQ(page().pic[e2].name, "r");
    EXPECT_EQ(page().pic[e2].ref, 7 << 6);
}

TEST_F(PartLookup, GroundConnectorAndBundleNamesTakeSectionZero) {
    // Section 0 names instances 'a', section 1 'b'.
    PartFile f = PartFile()
                     .line(-266, -111, -246, -111)
                     .text(-262, -111, "1")
                     .text(0, 0, "a?")
                     .text(0, 0, "p?")
                     .text(0, 0, "x")
                     .text(0, 0, "%cont")
                     .line(-266, -111, -246, -111)
                     .text(-262, -111, "2")
                     .text(0, 0, "b?")
                     .text(0, 0, "p?");
    for (const char* type : {"SIG", "SIGGND", "BUSLINES"}) write(type, f);
    struct Case {
        const char* name;
        const char* renamed;
    };
    for (Case c : {Case{"SIG", "b"}, Case{"x:SIGGND", "a"}, Case{"BUSLINES", "a"}}) {
        int e = instance(c.name, 1 << 3);
        PinRange r = find_part(run().parts, e);
        EXPECT_EQ(page().pic[e].name, c.renamed) << c.name;
        // The lookup itself follows the section bits.
        int k = page().pic[e].kind - KIND_PART;
        EXPECT_EQ(r.first_pin, plist(k).first_header() + 8) << c.name;
        EXPECT_EQ(r.pin_slots, 5) << c.name;
    }
    int e = instance("CONN", 1 << 3);
    name_instance(run().parts, 1, e);
    EXPECT_EQ(page().pic[e].name, "a");
}

TEST_F(PartLookup, MissingFileGivesNoPins) {
    int e = instance("u:NOPE");
    PinRange r = find_part(run().parts, e);
    EXPECT_EQ(t.console.output, "Loading part: NOPE\nError in loading:" + dir.str() + "/NOPE\n");
    EXPECT_EQ(t.console.key_waits, 1);
    EXPECT_EQ(r.pin_slots, 0);
    EXPECT_EQ(page().pic[e].kind, KIND_PART + 1);
    EXPECT_EQ(page().pic[e].name, "u:NOPE");
}

TEST_F(PartLookup, AtMostNinetyNineTypesPerPage) {
    write("T99", gate_file());
    for (int n = 1; n <= 99; ++n) find_part(run().parts, instance("u:T" + std::to_string(n)));
    EXPECT_EQ(tables().plist_count, 99);
    EXPECT_EQ(plist(99).name, "T99");
    t.console.output.clear();

    int e = instance("u:T100");
    PinRange r = find_part(run().parts, e);
    EXPECT_EQ(t.console.output, "");
    EXPECT_EQ(r.pin_slots, 0);
    EXPECT_EQ(page().pic[e].kind, KIND_PART);
    EXPECT_EQ(tables().plist_count, 99);
    // Known types still resolve.
    PinRange r99 = find_part(run().parts, instance("u:T99"));
    EXPECT_EQ(r99.pin_slots, 7);
}

class FindSection : public LibraryTest {
  protected:
    // A header at slot h for section s whose next header is at `next` (0: none).
    void header(int h, int s, int next, int units = 1, int slots = 4) {
        Element& e = lib(h);
        e.clear();
        e.xu = static_cast<std::int16_t>(slots);
        e.yu = static_cast<std::int16_t>(next == 0 ? 0 : next - 1);
        e.set_kind_word(units);
        e.yv = static_cast<std::int16_t>(s);
    }
    int entry(int first_header, int last_section) {
        int k = new_entry("BAD");
        plist(k).first_header() = static_cast<std::int16_t>(first_header);
        plist(k).last_section() = static_cast<std::int16_t>(last_section);
        return k;
    }
    // Runs find_section; the exit status when it ended the run, else -1.
    int ends_run(int k, int s) {
        try {
            find_section(run().parts, k, s);
        } catch (const platform::RunEnd& end) {
            return end.status;
        }
        return -1;
    }
};

TEST_F(FindSection, ExaminesAtMostFiveHeaders) {
    for (int s = 0; s < 6; ++s) header(1 + 10 * s, s, s < 5 ? 11 + 10 * s : 0, 1 + s);
    int k = entry(1, 5);
    SectionLookup sec = find_section(run().parts, k, 4);
    EXPECT_TRUE(sec.found);
    EXPECT_EQ(sec.first_slot, 42);
    EXPECT_EQ(sec.units, 5);
    EXPECT_EQ(sec.section_slots, 4);
    sec = find_section(run().parts, k, 5);
    EXPECT_FALSE(sec.found);
    EXPECT_EQ(sec.last_section, 5);
}

TEST_F(FindSection, StoredZeroUnitsReadAsOne) {
    header(1, 0, 0, 0, 3);
    SectionLookup sec = find_section(run().parts, entry(1, 0), 0);
    EXPECT_TRUE(sec.found);
    EXPECT_EQ(sec.units, 1);
    EXPECT_EQ(sec.section_slots, 3);
}

TEST_F(FindSection, StopsBeyondTheArray) {
    header(1, 0, LIB_SLOTS);
    SectionLookup sec = find_section(run().parts, entry(1, 0), 1);
    EXPECT_FALSE(sec.found);
    EXPECT_EQ(t.console.output, "");
}

TEST_F(FindSection, NegativeHeaderEndsTheRun) {
    struct Case {
        int first_header;
        int next_link;  // of the first header, when it is examined
    };
    for (Case c : {Case{-1, 0}, Case{1, -2}, Case{1, 32767}}) {
        t.console.output.clear();
        t.console.key_waits = 0;
        if (c.first_header > 0) {
            header(1, 0, 0);
            lib(1).yu = static_cast<std::int16_t>(c.next_link);
        }
        int k = entry(c.first_header, 1);
        EXPECT_EQ(ends_run(k, 1), EXIT_FATAL) << c.first_header << " " << c.next_link;
        EXPECT_EQ(t.console.output, "Pointer error in part BAD\n");
        EXPECT_EQ(t.console.key_waits, 1);
    }
}

}  // namespace
}  // namespace pavo
