// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pavo::board {

// The lines of a text file, without their line ends (LF or CR LF); line n of
// the file is element n - 1.
std::vector<std::string_view> text_lines(std::string_view text);

}  // namespace pavo::board
