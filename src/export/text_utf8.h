// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pavo {

// Drawing texts are bytes of the DOS code page 437. The exports write UTF-8:
// ASCII stays as it is, every other byte becomes its code page 437 character.
std::string utf8_of(std::string_view dos_text);
// The same appended to `out`.
void append_utf8(std::string& out, std::string_view dos_text);
// One byte of a drawing text appended as UTF-8; with `no_controls`, control
// characters become U+FFFD (for formats such as XML that cannot hold them).
void append_utf8_of(std::string& out, char dos_char, bool no_controls = false);

}  // namespace pavo
