// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pavo {

struct PartLibrary;
struct LibraryTables;
struct PageTable;

constexpr int CONN_ENTRY = 39;
constexpr int MAX_PART_TYPES = 99;

// The library slots of an instance's unit: first_pin .. first_pin + pin_slots - 1.
struct PinRange {
    std::int16_t first_pin = 0;
    std::int16_t pin_slots = 0;
};

// What find_section delivers; units, section_slots and first_slot only when found.
struct SectionLookup {
    std::int16_t last_section = 0;
    bool found = false;
    std::int16_t units = 1;
    std::int16_t section_slots = 0;
    std::int16_t first_slot = 0;
};

// Resolves the part instance in pic_array slot e (loading its part type on
// first use) and returns the slots of its unit.
PinRange find_part(PartLibrary& parts, int e);
// Walks the section headers of plist entry k for section s.
SectionLookup find_section(PartLibrary& parts, int k, int s);
// The same walk without ending the run: `pointer_error` tells that
// find_section would end it here.
SectionLookup read_section(const LibraryTables& t, int k, int s, bool& pointer_error);

// What a look-up of an instance would do, told without doing it.
enum class PartPeek {
    BOUND,    // it only reads: `range` is what find_part returns
    UNBOUND,  // it would bind the instance (or build the connector drawing)
    FAILS,    // it would end the run on a broken part drawing
};
PartPeek peek_part(const PageTable& page, const LibraryTables& t, int e, PinRange& range);
// Gives instance e the one-letter name that part k's drawing asks for.
void name_instance(PartLibrary& parts, int k, int e);

}  // namespace pavo
