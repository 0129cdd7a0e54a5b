// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pavo {

struct PartLibrary;

// A pin text begins with 'A'..'Z' or '1'..'9'.
bool is_pin_text(std::string_view text);
// Turns every line of part k that carries a pin text into a pin named by it.
void mark_pins(PartLibrary& parts, int k);

}  // namespace pavo
