// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "design/design.h"

namespace pavo {

// The reference list: "<designator> <type> <flag> <units>" per line, lines
// ending in "\n" (the file adds the CR).
void write_reference_list(const design::Design& d, std::ostream& out);

}  // namespace pavo
