// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "inputs/board.h"

// A tEDAx netlist block (begin netlist v1 ..): "conn NET DESIGNATOR PAD"
// lines, and the footprint, value and device lines of the components.
// Blanks in a field are escaped with a backslash; other blocks are passed over.
namespace pavo::board {

bool read_tedax_netlist(std::string_view text, Board& out, ReadError& error);

}  // namespace pavo::board
