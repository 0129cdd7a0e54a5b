// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "netlist/netlist.h"

namespace pavo {

struct Run;
namespace platform {
class OutputFile;
}

// Writes the design's entries, naming the nets left out on the console.
void write_net_entries(Run& run, const design::Design& d, platform::OutputFile& out);

}  // namespace pavo
