#pragma once

#include <string>
#include <string_view>

namespace pavo {

// Removes trailing blanks in place.
void trim_blanks(std::string& s);
// The last or first n characters of s (n clipped to the length of s).
std::string right_chars(std::string_view s, int n);
std::string left_chars(std::string_view s, int n);
// Replaces every '|' by a blank.
void bars_to_blanks(std::string& s);
// ASCII a..z to A..Z in place.
void to_upper_ascii(std::string& s);
bool starts_with(std::string_view s, std::string_view prefix);
bool contains(std::string_view s, std::string_view part);
// The string formed by a printf-style format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pavo
