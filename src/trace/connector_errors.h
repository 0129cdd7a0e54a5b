// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pavo {

constexpr int ERROR_SLOTS = 20;

// Drawing errors found at off-page connectors.
struct ErrorList {
    std::array<std::string, ERROR_SLOTS> error_list{};
    std::int16_t error_count = 0;
};

// Stores an error message; from the twentieth on, each replaces the last slot.
void add_error(ErrorList& errors, const std::string& message);

}  // namespace pavo
