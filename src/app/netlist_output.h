// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "netlist/netlist.h"

namespace pavo {

struct Run;
namespace platform {
class OutputFile;
}

// Writes one entry per signal, the power nets last, from the run's tables:
// the nets the netlist leaves out are named on the console (with a key
// wait each), as they are met.
void write_nets(Run& run, platform::OutputFile& out);
// Writes the design's entries, naming the nets left out on the console.
void write_net_entries(Run& run, const design::Design& d, platform::OutputFile& out);
// write_member_lines of the netlist, into a file.
void write_member_lines(platform::OutputFile& out, const std::string& list, int indent, int width);

}  // namespace pavo
