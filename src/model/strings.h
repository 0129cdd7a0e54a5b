// SPDX-License-Identifier: MIT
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
// A copy with ASCII a..z as A..Z.
inline std::string upper_ascii(std::string s) {
    to_upper_ascii(s);
    return s;
}
inline bool is_lower_ascii(char c) {
    return c >= 'a' && c <= 'z';
}
inline bool is_digit_ascii(char c) {
    return c >= '0' && c <= '9';
}
// Is the name exactly `word`? Sizes are compared first: the scans ask this of
// every element they visit.
inline bool name_is(const std::string& name, std::string_view word) {
    return std::string_view(name) == word;
}
bool contains(std::string_view s, std::string_view part);
// Does the name end in "GND"? (Read in place: the scans ask this of every
// element they visit.)
inline bool ends_with_gnd(const std::string& name) {
    const std::size_t n = name.size();
    return n >= 3 && name[n - 3] == 'G' && name[n - 2] == 'N' && name[n - 1] == 'D';
}
// The text as "%s" prints it: up to its first NUL.
inline std::string_view c_text(const std::string& s) {
    return std::string_view(s.c_str());
}
// Appends the number as "%d" prints it. (The scans build names this way, where
// a format() each time cost more than the rest of the trace.)
void append_decimal(std::string& out, int n);
// The string formed by a printf-style format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pavo
