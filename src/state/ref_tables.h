// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pavo {

constexpr int MAX_REFS = 509;
constexpr int ERROR_SLOTS = 20;

// Reference designators of the 'u' instances, in order of first appearance.
struct RefTable {
    std::int16_t ref_count = 0;
    std::vector<std::string> ref_names = std::vector<std::string>(MAX_REFS + 1);
    std::vector<std::string> ref_lines = std::vector<std::string>(MAX_REFS + 1);
};

// Drawing errors found at off-page connectors.
struct ErrorList {
    std::array<std::string, ERROR_SLOTS> error_list{};
    std::int16_t error_count = 0;
};

}  // namespace pavo
