// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pavo {

struct NetTable;

// The nets that bear `name` (or did when they were read), in table order;
// the caller tests each name again. Null for the empty name, which only a
// scan of the whole table answers.
const std::vector<std::int16_t>* nets_named(NetTable& nets, const std::string& name);

}  // namespace pavo
