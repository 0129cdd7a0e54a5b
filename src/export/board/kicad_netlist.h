// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "design/design.h"
#include "export/board/board_netlist.h"

namespace pavo {

// A KiCad s-expression netlist, version "D" (read by KiCad 5 to 8 and by
// pcb-rnd's eeschema importer): the components once each, then the nets with
// codes from 1. Every string is quoted.
void write_kicad_netlist(const design::Design& d, const BoardNetlist& board, std::ostream& out);

// `s` as a quoted s-expression string: '"' and '\' escaped, line ends and
// tabs as \n, \r and \t.
std::string kicad_quoted(std::string_view s);

}  // namespace pavo
