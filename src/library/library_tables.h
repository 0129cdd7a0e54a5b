// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/element.h"
#include "model/tables.h"

namespace pavo {

// Words of a plist entry.
struct PlistEntry {
    std::array<std::int16_t, 10> words{};
    std::string name;

    std::int16_t& record_count() { return words[0]; }
    std::int16_t& first_header() { return words[1]; }
    std::int16_t& last_section() { return words[2]; }
    std::int16_t& no_nested_part() { return words[7]; }
    std::int16_t& power_first() { return words[8]; }
    std::int16_t& power_count() { return words[9]; }
    void clear() { *this = PlistEntry{}; }
};

// The library side of a page: the loaded part drawings, the part types and
// the power-pin texts.
struct LibraryTables {
    std::vector<Element> lib;
    std::array<PlistEntry, PLIST_SLOTS> plist{};
    std::array<std::string, POWER_PIN_SLOTS> power_pins{};

    std::int16_t lib_count = 0;
    std::int16_t plist_count = 0;
    std::int16_t power_pin_count = 0;
    // Highest lib slot any load has written, so that clearing reaches the
    // slots of an abandoned load too.
    int lib_high = 0;
};

}  // namespace pavo
