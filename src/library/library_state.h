// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pavo {

constexpr int PIN_NUMBER_SLOTS = 100;
constexpr std::size_t PIN_NUMBER_CHARS = 9;

// What the part reader keeps between parts: the pin numbers of the section
// read last and its current "%pins" text.
struct LibraryState {
    std::array<std::string, PIN_NUMBER_SLOTS> pin_number_list{};
    std::string pins_text;
    // Look-ups that bound an instance (or set a connector's reference), so
    // that indexes can tell when an instance may have changed.
    unsigned bindings = 0;
    // By library slot: how far the reader moved a text's point to the right
    // of where it was drawn (to the character after its first comma), so that
    // the design can give the drawing as drawn. Grown as slots are written.
    std::vector<std::int16_t> text_shift;
};

}  // namespace pavo
