// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct Run;

// Prints the summary, writes the netlist and the reference list; returns the
// exit status.
int finish_run(Run& run);

}  // namespace pavo
