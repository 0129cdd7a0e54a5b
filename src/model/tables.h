// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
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

// The page: its elements in slots 1..pic_count (pic_last the last slot
// written while lines are added).
struct PageTable {
    std::vector<Element> pic;
    std::int16_t pic_count = 1;
    std::int16_t pic_last = 0;
};

// Is i a usable slot of the page or of the library table?
inline bool pic_slot_ok(int i) {
    return i >= 0 && i < PIC_SLOTS;
}

}  // namespace pavo
