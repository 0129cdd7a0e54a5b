// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"

// Which traced net each thing on a page belongs to, for the page drawing.
namespace pavo::svg {

// What one net has on the page.
struct NetOnPage {
    std::string name;
    std::vector<int> lines;                               // page slots of its lines
    std::vector<int> pins;                                // Design::pins of its members
    std::vector<int> labels;                              // slots of labels the run wrote for it
    std::vector<int> dots;                                // slots of junction dots on its lines
    std::vector<std::pair<int, std::string>> connectors;  // instance, the text it carries
};

// The nets of one page, each name once (a net the table split is one), in
// netlist order, power nets last; and the slots, pins and connectors that
// some net took.
struct PageNets {
    std::vector<NetOnPage> nets;
    std::set<int> lines, dots, labels;  // page slots
    std::set<int> pins;                 // Design::pins indexes
    std::set<int> connectors;           // Design::instances indexes
};

// Indexes out of range (a damaged design) are passed over.
PageNets gather_page_nets(const design::Design& design, int page);
// The same for every page at once (index = page), one pass over the nets.
std::vector<PageNets> gather_all_page_nets(const design::Design& design);

// How a pin is written as a net member: "u1-2b" (a connector: its designator).
std::string member_item(const design::Design& design, const design::Pin& pin);

}  // namespace pavo::svg
