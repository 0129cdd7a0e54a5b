// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "design/design.h"
#include "export/board/board_netlist.h"

namespace pavo {

// tEDAx allows 511 characters on a line, the line end not counted.
constexpr std::size_t TEDAX_LINE_LIMIT = 511;

// A tEDAx v1 netlist block: footprint, value and device lines per component,
// then one conn line per pad of every net. Returns the lines that could not
// be written within the line limit (empty: the netlist is whole).
std::vector<std::string> write_tedax_netlist(const design::Design& d, const BoardNetlist& board,
                                             std::ostream& out);

// `s` as one tEDAx field: blanks and backslashes escaped with a backslash,
// tab, CR and LF as \t, \r and \n.
std::string tedax_field(std::string_view s);

}  // namespace pavo
