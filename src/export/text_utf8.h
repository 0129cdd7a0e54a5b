#pragma once

#include <string>
#include <string_view>

namespace pavo {

// Drawing texts are bytes of the DOS code page 437. The exports write UTF-8:
// ASCII stays as it is, every other byte becomes its code page 437 character.
std::string utf8_of(std::string_view dos_text);

}  // namespace pavo
