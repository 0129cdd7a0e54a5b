// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

#include "design/design.h"

namespace pavo {

constexpr int LINE_WIDTH = 60;
constexpr const char* NAME_SEPARATOR = "----";

// The netlist of a design, lines ending in "\n" (the file adds the CR).

// Header lines: design, time, date, processing time, signals, error block.
void write_netlist_header(const design::Design& d, std::ostream& out);
// One entry per drawn net that the netlist holds, then the power nets.
void write_net_entries(const design::Design& d, std::ostream& out);
// Writes a member list from the current position, broken after the first
// comma at or past `width` characters, continuation lines indented.
void write_member_lines(std::ostream& out, const std::string& list, int indent, int width);
// Does the netlist hold this drawn net?
bool netlist_holds(const design::Net& net);

}  // namespace pavo
