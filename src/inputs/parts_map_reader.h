// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "design/parts_map.h"

namespace pavo {

// The longest string the map may give (footprint, value, pad), so that every
// netlist line stays within its format's limits.
constexpr std::size_t PARTS_MAP_STRING_LIMIT = 120;

// Reads a parts map (TOML, see docs/parts-map.md) from `text`; `file` names
// it in messages. On failure returns false and sets `error` to
// "FILE:LINE: reason" (or "FILE: reason" where no line applies).
bool read_parts_map(std::string_view text, const std::string& file, design::PartsMap& map,
                    std::string& error);

}  // namespace pavo
