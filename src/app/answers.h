// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace pavo {

struct Run;

constexpr std::size_t MAX_ANSWER = 81;

// The next word typed, cut to 81 characters; ends the run (status 2) when
// input has ended.
std::string ask_word(Run& run);
// The next word read as a decimal number; ends the run (status 2) when input
// has ended or the word is not a number.
std::int16_t ask_number(Run& run);

}  // namespace pavo
