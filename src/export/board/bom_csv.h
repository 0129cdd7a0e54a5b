// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "export/board/board_netlist.h"

namespace pavo {

// The parts list as CSV (RFC 4180, CR LF line ends): a header, then one row
// per value and footprint with its quantity and designators, designators in
// natural order ("r2" before "r10"), rows in the order of their first
// designator.
void write_bom_csv(const BoardNetlist& board, std::ostream& out);

// One CSV field, quoted when it holds a comma, a quote, a CR or an LF (or
// begins or ends with a blank).
std::string csv_field(std::string_view s);

}  // namespace pavo
