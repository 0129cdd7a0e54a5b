// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pavo {

struct PartLibrary;

// The pin text of lib_array pin k as it stands in a member item, ending in ",".
std::string pin_name(const PartLibrary& parts, int k, bool pin_number_bit);

}  // namespace pavo
