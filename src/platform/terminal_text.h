// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pavo::platform {

// The text as it may reach a terminal: line ends and printable characters
// (ASCII and valid UTF-8 from U+00A0 on) pass; every other byte (control
// characters, DEL, C1 controls, bytes of no valid UTF-8 character, such as
// code page 437 text) is written as \xNN, so that no byte of a drawing can
// move the cursor, retitle or clear the terminal.
std::string terminal_safe(std::string_view text);

}  // namespace pavo::platform
