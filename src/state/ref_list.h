// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pavo {

struct Run;

// Lists a designator once; the 510th distinct one ends the run.
void add_reference(Run& run, int flag, const std::string& designator, const std::string& type_name,
                   int units);
// Stores an error message; from the twentieth on, each replaces the last slot.
void add_error(Run& run, const std::string& message);

}  // namespace pavo
