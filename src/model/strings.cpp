// SPDX-License-Identifier: MIT
#include "model/strings.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace pavo {

void trim_blanks(std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    s.resize(end);
}

std::string right_chars(std::string_view s, int n) {
    std::size_t count = n < 0 ? 0 : static_cast<std::size_t>(n);
    if (count > s.size()) count = s.size();
    return std::string(s.substr(s.size() - count));
}

std::string left_chars(std::string_view s, int n) {
    std::size_t count = n < 0 ? 0 : static_cast<std::size_t>(n);
    if (count > s.size()) count = s.size();
    return std::string(s.substr(0, count));
}

void bars_to_blanks(std::string& s) {
    for (char& c : s)
        if (c == '|') c = ' ';
}

void to_upper_ascii(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

void append_decimal(std::string& out, int n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

std::string format(const char* fmt, ...) {
    // Most texts fit a small buffer: one formatting pass then.
    char small[256];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    std::string out;
    if (size > 0 && static_cast<std::size_t>(size) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(size));
    } else if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return out;
}

}  // namespace pavo
