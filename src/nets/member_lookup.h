// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "nets/member_index.h"

namespace pavo {

// Does the member list's text contain `item`, anywhere? The same answer as a
// search of the text; an item that ends in its only comma (as members do) is
// looked up among the text's pieces read so far, without searching the text.
// The index follows a text that only grows at its end.
bool list_contains(MemberIndex& index, const std::string& text, const std::string& item);

}  // namespace pavo
