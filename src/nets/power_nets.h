// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/memory.h"

namespace pavo {

struct LibraryTables;
struct NetBook;

constexpr std::size_t NEW_POWER_BLOCK = 501;
constexpr std::size_t POWER_HEADROOM = 500;

// Files the power pins of one instance of plist entry k.
// (of the instance at page slot `slot`).
void collect_power_pins(NetBook& book, const LibraryTables& t, int k, const std::string& designator,
                        bool pin_number_bit, int slot);
// Moves the drawn net of that name into the power net of that name.
void merge_power_net(NetBook& book, const std::string& net_name, const std::string& power_name);
// Appends to a power list, regrowing it by the headroom when needed.
void append_string(NetBook& book, platform::TextBlock& s, const std::string& item,
                   std::size_t headroom);
// a followed by b, in a new block.
platform::TextBlock join_strings(NetBook& book, const platform::TextBlock& a, const std::string& b);

}  // namespace pavo
