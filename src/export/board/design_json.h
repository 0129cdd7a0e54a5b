// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "design/design.h"
#include "export/board/board_netlist.h"

namespace pavo {

// The version of the JSON document's layout (docs/design.schema.json).
constexpr int DESIGN_JSON_VERSION = 2;

// The whole traced design as one JSON document: pages with their elements,
// instances, pins with coordinates, nets with structured members, power nets,
// references, drawing errors, problems and the condition that ended the run,
// and the components and pads of the board view. Texts are UTF-8.
void write_design_json(const design::Design& d, const BoardNetlist& board, std::ostream& out);

}  // namespace pavo
