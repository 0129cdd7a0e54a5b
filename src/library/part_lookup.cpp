// SPDX-License-Identifier: MIT
#include "library/part_lookup.h"

#include "library/part_library.h"
#include "library/part_reader.h"
#include "library/pin_marking.h"
#include "model/geometry.h"
#include "model/strings.h"

namespace pavo {

namespace {

// The built-in drawing of an off-page connector: one pin CONNECTOR_PIN_REACH
// units either side of the part origin.
void build_connector_part(PartLibrary& parts) {
    LibraryTables& t = parts.tables;
    int h = t.lib_count + 1;
    // The entry's record count stays 0 on this return, so find_part tries to build the drawing
    // again at the next connector.
    if (h + 3 >= LIB_SLOTS) return;  // no room: connectors have no pin on this page
    for (int i = h; i <= h + 3; ++i) t.lib[i].clear();
    Element& header = t.lib[h];
    // Two slots in one unit: the range starts behind the header and covers h + 1 and h + 2, where
    // the pin is.
    header.xu = 2;
    header.set_kind_word(1);
    header.xv = END_MARK;
    Element& pin = t.lib[h + 2];
    pin.xu = w16(-LIB_ORIGIN_X - CONNECTOR_PIN_REACH);
    pin.yu = w16(-LIB_ORIGIN_Y);
    pin.xv = w16(-LIB_ORIGIN_X + CONNECTOR_PIN_REACH);
    pin.yv = w16(-LIB_ORIGIN_Y);
    pin.set_kind_word(KIND_PIN);
    t.lib_count = w16(h + 3);
    t.lib_high = std::max(t.lib_high, h + 3);
    PlistEntry& entry = t.plist[CONN_ENTRY];
    entry.record_count() = 4;
    entry.first_header() = w16(h);
    entry.last_section() = 1;
}

// Binds an unresolved instance to its part type; false when the page already
// uses as many part types as plist holds.
bool resolve_part(PartLibrary& parts, int e, int& k) {
    PageTable& page = parts.page;
    LibraryTables& t = parts.tables;
    Element& inst = page.pic[e];
    std::size_t colon = inst.name.find(':');
    // The type is what follows the first colon, so "U1:7400" looks for "7400"; a name without a
    // colon is the type itself.
    std::string key = colon == std::string::npos ? inst.name : inst.name.substr(colon + 1);
    k = 0;
    for (int i = 1; i <= t.plist_count; ++i) {
        if (t.plist[i].name == key) {
            k = i;
            break;
        }
    }
    if (k == 0) {
        if (t.plist_count >= MAX_PART_TYPES) return false;
        t.plist_count += 1;
        // The entry gets its name before the load because load_part is given just the index and
        // builds the file name from the entry.
        k = t.plist_count;
        t.plist[k].name = key;
        parts.console.say(format("Loading part: %s\n", key.c_str()));
        load_part(parts, k);
        mark_pins(parts, k);
    }
    // The kind now carries the plist index. With k = 3 it is KIND_PART + 3, from which find_part
    // gets 3 back and skips this function; an index of 0 means not yet resolved.
    inst.kind = static_cast<std::uint8_t>(KIND_PART + k);
    name_instance(parts, k, e);
    return true;
}

}  // namespace

// Follows at most five headers, so a chain that loops back on itself still ends. A negative link
// is a pointer error, while a link past the table just leaves the section not found.
SectionLookup read_section(const LibraryTables& t, int k, int s, bool& pointer_error) {
    SectionLookup result;
    pointer_error = false;
    if (k < 0 || k >= PLIST_SLOTS) return result;
    const PlistEntry& entry = t.plist[k];
    result.last_section = entry.words[2];
    int h = entry.words[1];
    for (int n = 0; n < 5; ++n) {
        if (h < 0) {
            pointer_error = true;
            return result;
        }
        if (h >= LIB_SLOTS) break;
        const Element& header = t.lib[h];
        if (header.yv == s) {
            result.found = true;
            // A kind word of 0 counts as one unit, which keeps unit_pins from dividing by zero.
            result.units = header.kind_word() == 0 ? 1 : header.kind_word();
            result.section_slots = header.xu;
            result.first_slot = w16(h + 1);
            return result;
        }
        // The link holds one less than the next header's slot: load_part stores 15 when the next
        // header goes to slot 16.
        h = w16(header.yu + 1);
        if (h >= LIB_SLOTS) break;
    }
    return result;
}

// Only a broken link ends the run. A section that does not exist comes back with `found` false,
// and callers must test that before using the slots.
SectionLookup find_section(PartLibrary& parts, int k, int s) {
    bool pointer_error = false;
    SectionLookup result = read_section(parts.tables, k, s, pointer_error);
    if (pointer_error) {
        parts.console.say(format("Pointer error in part %s\n", parts.tables.plist[k].name.c_str()));
        parts.console.wait_key();
        parts.console.end(EXIT_FATAL);
    }
    return result;
}

namespace {

// The pins of a unit of section `sec`, or none.
PinRange unit_pins(const SectionLookup& sec, int unit) {
    // A missing section or unit gives an instance without pins.
    if (!sec.found || unit > sec.units) return {};
    // Units lie one after another in equal shares. With 12 slots, 4 units and first_slot 21, a
    // unit has 3 slots and unit 3 starts at 21 + 3 * 2 = 27.
    int unit_size = w16(sec.section_slots / sec.units);
    int first_pin = w16(unit_size * (unit - 1) + sec.first_slot);
    if (unit_size < 0 || first_pin < 0 || first_pin + unit_size > LIB_SLOTS) return {};
    return {static_cast<std::int16_t>(first_pin), static_cast<std::int16_t>(unit_size)};
}

}  // namespace

PinRange find_part(PartLibrary& parts, int e) {
    PageTable& page = parts.page;
    LibraryTables& t = parts.tables;
    if (!pic_slot_ok(e)) return {};
    Element& inst = page.pic[e];
    int k = inst.kind - KIND_PART;
    if (k < 0 || k >= PLIST_SLOTS) return {};
    int unit = inst.placed_unit();
    int section = inst.placed_section();
    if (k == 0 && !name_is(inst.name, "CONN")) {
        // Counted before the attempt, so the number rises even when the plist is full and the
        // instance stays unbound.
        parts.state.bindings += 1;
        if (!resolve_part(parts, e, k)) return {};
    }
    // Connectors share one entry and ignore their placed unit and section. The reference is
    // cleared on each look-up, but counts as a binding only when it was not 0 already.
    if (name_is(inst.name, "CONN")) {
        if (inst.ref != 0) parts.state.bindings += 1;
        inst.ref = 0;
        k = CONN_ENTRY;
        section = 0;
        unit = 1;
        if (t.plist[CONN_ENTRY].record_count() == 0) build_connector_part(parts);
    }
    return unit_pins(find_section(parts, k, section), unit);
}

// Repeats the tests of find_part in the same order without writing, so a change to one must be
// made in the other. Where find_part returns no pins and changes nothing, the answer is BOUND with
// an empty range.
PartPeek peek_part(const PageTable& page, const LibraryTables& t, int e, PinRange& range) {
    range = {};
    if (!pic_slot_ok(e)) return PartPeek::BOUND;
    const Element& inst = page.pic[e];
    int k = inst.kind - KIND_PART;
    if (k < 0 || k >= PLIST_SLOTS) return PartPeek::BOUND;
    int unit = inst.placed_unit();
    int section = inst.placed_section();
    if (k == 0 && !name_is(inst.name, "CONN")) return PartPeek::UNBOUND;
    if (name_is(inst.name, "CONN")) {
        // In both cases find_part would write: it would clear the reference or try to build the
        // drawing.
        if (inst.ref != 0 || t.plist[CONN_ENTRY].words[0] == 0) return PartPeek::UNBOUND;
        k = CONN_ENTRY;
        section = 0;
        unit = 1;
    }
    bool pointer_error = false;
    SectionLookup sec = read_section(t, k, section, pointer_error);
    if (pointer_error) return PartPeek::FAILS;
    range = unit_pins(sec, unit);
    return PartPeek::BOUND;
}

void name_instance(PartLibrary& parts, int k, int e) {
    PageTable& page = parts.page;
    LibraryTables& t = parts.tables;
    Element& inst = page.pic[e];
    int s = inst.placed_section();
    // Names with these endings take their text from section 0, whatever section was placed.
    if (right_chars(inst.name, 3) == "GND" || inst.name == "CONN" ||
        right_chars(inst.name, 5) == "LINES")
        s = 0;
    SectionLookup sec = find_section(parts, k, s);
    if (!sec.found) return;
    int first = sec.first_slot;
    int last = first + sec.section_slots - 1;
    if (first < 0) first = 0;
    if (last >= LIB_SLOTS) last = LIB_SLOTS - 1;
    for (int i = first; i <= last; ++i) {
        const Element& text = t.lib[i];
        // Looks for a lower-case letter followed by '?', such as "u?", which names the instance
        // "u". "p?" is left out because it closes unit 1 in a part drawing. The loop does not stop
        // at a match, so the last one in the section wins.
        if (text.kind != KIND_TEXT || text.name.size() < 2 || text.name[1] != '?') continue;
        char c = text.name[0];
        if (c == 'p' || c < 'a' || c > 'z') continue;
        // This replaces the type name, so from here on the instance's kind is its link to the
        // plist entry.
        inst.name = std::string(1, c);
        if (inst.ref == NO_REF) inst.ref = 0;
    }
}

}  // namespace pavo
