// SPDX-License-Identifier: MIT
#pragma once

#include "design/design.h"

namespace pavo {

struct DesignRecord;
struct NetTable;
struct PowerNets;

// The drawn nets and the power nets of the tables, as the netlist writes
// them, with their members structured. Prints nothing.
void collect_nets(const NetTable& nets, const PowerNets& power, const DesignRecord& record,
                  design::Design& d);

}  // namespace pavo
