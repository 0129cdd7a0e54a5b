// SPDX-License-Identifier: MIT
#include "export/svg/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "export/svg/markup.h"
#include "export/text_utf8.h"

namespace pavo::svg {

namespace {

// Turns strings and doubles into text that fits straight into SVG and HTML. xml_text and the
// Markup operator for Escaped share append_xml_text, which copies a plain start in one piece and
// then goes byte by byte. utf8_text converts bytes the same way but leaves markup characters
// alone, and num formats numbers without either.
bool plain(char ch) {
    // Bytes from 0x80 up fail one of the two range tests whether char is signed or not, so they go
    // on to append_utf8_of.
    return ch >= ' ' && ch <= '~' && ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '\'';
}

void append_xml_text(std::string& out, std::string_view text) {
    // Most names and texts are plain printable ASCII: taken as they are.
    std::size_t first = 0;
    while (first < text.size() && plain(text[first])) ++first;
    out.append(text.substr(0, first));
    // Later plain bytes take this path too: for A&B the A is copied above, then &amp; and B are
    // added here.
    for (char ch : text.substr(first)) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                append_utf8_of(out, ch, true);
        }
    }
}

}  // namespace

std::string xml_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_xml_text(out, text);
    return out;
}

Markup& Markup::operator<<(Escaped text) {
    append_xml_text(text_, text.text);
    return *this;
}

std::string utf8_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) append_utf8_of(out, ch, true);
    return out;
}

std::string num(double value) {
    // SVG has no way to write NaN or infinity as a number.
    if (!std::isfinite(value)) return "0";
    // In hundredths, rounded half away from zero; trailing zeros dropped.
    if (std::fabs(value) < 1e15) {
        // Below 1e15 the product stays under 1e17, well inside long long.
        const long long hundredths = std::llround(value * 100.0);
        // A value such as -0.004 ends here, so no "-0" is written.
        if (hundredths == 0) return "0";
        const unsigned long long whole =
            static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
        char buffer[32];
        char* end = buffer;
        if (hundredths < 0) *end++ = '-';
        end = std::to_chars(end, buffer + sizeof buffer, whole / 100).ptr;
        // For -3.05 the whole is 305 and the fraction 5, written as 0 and 5 after "-3."; for 2.5
        // the second digit is dropped.
        const unsigned fraction = static_cast<unsigned>(whole % 100);
        if (fraction != 0) {
            *end++ = '.';
            *end++ = static_cast<char>('0' + fraction / 10);
            if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
        }
        return std::string(buffer, end);
    }
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, rounded == std::floor(rounded) ? "%.0f" : "%.2f", rounded);
    std::string s = buffer;
    // Without a point the zeros belong to the integer, as in 1000000000000000, and must stay.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace pavo::svg
