// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace pavo {

// What a member list held when it was last read for look-ups: the pieces of
// its text up to and including each comma, reversed, and how far it was read.
struct MemberIndex {
    std::size_t parsed = 0;
    std::string head;  // the text's first characters, to notice a list made anew
    std::set<std::string> reversed_pieces;
};

}  // namespace pavo
