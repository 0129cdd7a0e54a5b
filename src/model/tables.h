// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/element.h"

namespace pavo {

constexpr int PIC_SLOTS = 2000;
constexpr int LIB_SLOTS = 2500;
constexpr int PLIST_SLOTS = 100;
constexpr int POWER_PIN_SLOTS = 200;
// Signal nets (numbered from 1) and power nets the net tables hold.
constexpr int MAX_NETS = 999;
constexpr int MAX_POWER_NETS = 10;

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

// The page, the loaded part drawings, the part types and the power-pin texts.
struct DesignTables {
    std::vector<Element> pic;
    std::vector<Element> lib;
    std::array<PlistEntry, PLIST_SLOTS> plist{};
    std::array<std::string, POWER_PIN_SLOTS> power_pins{};

    std::int16_t pic_count = 1;
    std::int16_t pic_last = 0;
    std::int16_t lib_count = 0;
    std::int16_t plist_count = 0;
    std::int16_t power_pin_count = 0;
    // Highest lib slot any load has written, so that clearing reaches the
    // slots of an abandoned load too.
    int lib_high = 0;
};

// Is i a usable slot of the page or of the library table?
inline bool pic_slot_ok(int i) {
    return i >= 0 && i < PIC_SLOTS;
}

}  // namespace pavo
