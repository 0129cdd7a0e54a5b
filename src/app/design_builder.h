// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct Run;

// Completes the run's traced design from its tables: nets, power nets,
// drawing errors, the pins' nets, and the page the run ended on, if any.
// Prints nothing and changes no table.
void finish_design(Run& run);

}  // namespace pavo
