// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/element.h"

namespace pavo {

// Mixes a value into a running hash (FNV-1a style, a word at a time).
constexpr void hash_mix(std::size_t& h, std::size_t v) {
    h = (h ^ v) * 0x100000001B3ULL;
}

// Mixes every field of an element into a running hash: elements that are
// equal (operator==) mix the same.
inline void hash_element(std::size_t& h, const Element& e) {
    hash_mix(h, static_cast<std::uint16_t>(e.xu) | static_cast<std::size_t>(e.kind) << 16 |
                    static_cast<std::size_t>(static_cast<std::uint16_t>(e.yu)) << 24 |
                    static_cast<std::size_t>(e.attr) << 40);
    hash_mix(h, static_cast<std::uint16_t>(e.xv) |
                    static_cast<std::size_t>(static_cast<std::uint16_t>(e.yv)) << 16 |
                    static_cast<std::size_t>(static_cast<std::uint16_t>(e.ref)) << 32 |
                    static_cast<std::size_t>(static_cast<std::uint16_t>(e.aux)) << 48);
    hash_mix(h, static_cast<std::uint16_t>(e.tag) ^ std::hash<std::string>{}(e.name));
}

}  // namespace pavo
