// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"
#include "support/design.h"

namespace pavo::testing {

// Traces the design in `files` in-process and returns what it traced.
design::Design trace_design(Design& files, const std::string& root, const std::string& input = "");

// A fault planted in a generated design, and where its finding must be.
struct PlantedFault {
    std::string code;  // the finding it must give
    int page = 1;      // page number
    int x = 0, y = 0;
};

// A generated design: pages "GENp1".."GENpN" of GATE parts (tests/support
// design.h) in cells of three gates, each cell a T-shaped labelled net
// through a junction dot and a corner net; cell k's first input carries the
// label of cell k-1, so a page is one ring and every pin is in a net of two
// or more. Faults are planted at random cells: a removed dot, a wire
// shortened short of its pin, a label moved off its wire.
struct CheckDesign {
    std::vector<std::string> pages;  // pictool text of each page
    std::vector<PlantedFault> faults;
};

struct CheckDesignOptions {
    unsigned seed = 1;
    int pages = 1;
    int cells = 12;             // per page
    double fault_chance = 0.3;  // per cell
};

CheckDesign make_check_design(const CheckDesignOptions& options);

}  // namespace pavo::testing
