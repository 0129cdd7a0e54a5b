// SPDX-License-Identifier: MIT
#pragma once

#include "design/design.h"

namespace pavo {

struct Run;

// The drawn nets and the power nets of the tables, as the netlist writes
// them, with their members structured. Prints nothing.
void collect_nets(const Run& run, design::Design& d);

}  // namespace pavo
