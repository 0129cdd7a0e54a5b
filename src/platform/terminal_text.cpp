// SPDX-License-Identifier: MIT
#include "platform/terminal_text.h"

#include <cstdint>

namespace pavo::platform {

namespace {

// The length of the valid UTF-8 character of U+00A0 or above at text[at],
// or 0.
std::size_t printable_utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code >= 0xA0 ? length : 0;
}

}  // namespace

std::string terminal_safe(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto plain = [](std::uint8_t c) { return c == '\n' || (c >= 0x20 && c < 0x7F); };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (plain(c)) {
            // A run of plain bytes goes across in one piece.
            std::size_t end = i + 1;
            while (end < text.size() && plain(static_cast<std::uint8_t>(text[end]))) ++end;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (std::size_t n = c >= 0x80 ? printable_utf8_length(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        out += "\\x";
        out += HEX[c >> 4];
        out += HEX[c & 0xF];
        ++i;
    }
    return out;
}

}  // namespace pavo::platform
