// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"

namespace pavo::testing {

// The design as readable text: every net and power net with each member's
// instance, pin number and page, then the pages, instances and problems.
std::string print_design(const design::Design& d);

// What is wrong with a design's structure: members that do not say what the
// member text says, members that point at no instance or pin, pins whose net
// does not hold them. Empty when the design is sound.
std::vector<std::string> design_faults(const design::Design& d);

}  // namespace pavo::testing
