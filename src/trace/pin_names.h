// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pavo {

struct Run;

// The pin text of lib_array pin k as it stands in a member item, ending in ",".
std::string pin_name(const Run& run, int k, bool pin_number_bit);

}  // namespace pavo
