// SPDX-License-Identifier: MIT
#pragma once

// The layout of one fuzz input, shared by the fuzz target and the seed maker.
//
//   byte 0     flags (below)
//   byte 1     extra grants for the allocator when FLAG_ALLOC_LIMIT is set
//   then       chunks separated by CHUNK_SEPARATOR: the page file (two page
//              files with FLAG_TWO_PAGES), then the part files in the order
//              of PART_NAMES; parts without a chunk have no file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pavo::fuzz {

constexpr std::uint8_t FLAG_NO_PIN_DESIGNATORS = 0x01;  // pin mode "n" instead of "p"
constexpr std::uint8_t FLAG_TWO_PAGES = 0x02;           // a series "dp1".."dp2"
constexpr std::uint8_t FLAG_RANGE_SHIFT = 2;            // bits 2..3: the page-range answers
constexpr std::uint8_t FLAG_ALLOC_LIMIT = 0x10;         // the allocator fails after a while

constexpr std::string_view CHUNK_SEPARATOR = "\n@PAVO@\n";

// Part files in the library directory, in chunk order.
constexpr std::array<std::string_view, 6> PART_NAMES = {"GATE", "U", "LINES", "GND", "R", "CONN2"};

// The page-range answers selected by bits 2..3 of the flags.
constexpr std::array<std::string_view, 4> RANGE_ANSWERS = {"1 2", "1 1", "2 2", "2 1"};

// Grants made by the table allocation at the start of every run.
constexpr long TABLE_GRANTS = 1 + 2000 + 1 + 2500;

struct Input {
    std::uint8_t flags = 0;
    std::uint8_t alloc_extra = 0;
    std::vector<std::string> chunks;
};

inline Input split_input(const std::uint8_t* data, std::size_t size) {
    Input in;
    if (size < 2) return in;
    in.flags = data[0];
    in.alloc_extra = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    while (true) {
        std::size_t at = rest.find(CHUNK_SEPARATOR);
        if (at == std::string_view::npos) {
            in.chunks.emplace_back(rest);
            break;
        }
        in.chunks.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + CHUNK_SEPARATOR.size());
    }
    return in;
}

inline std::string join_input(const Input& in) {
    std::string out;
    out += static_cast<char>(in.flags);
    out += static_cast<char>(in.alloc_extra);
    for (std::size_t i = 0; i < in.chunks.size(); ++i) {
        if (i > 0) out += CHUNK_SEPARATOR;
        out += in.chunks[i];
    }
    return out;
}

}  // namespace pavo::fuzz
