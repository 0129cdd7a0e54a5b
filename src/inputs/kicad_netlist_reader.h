// SPDX-License-Identifier: MIT
#pragma once

#include "inputs/board.h"
#include "inputs/sexpr.h"

// A KiCad netlist, versions "D" (KiCad 5) and "E" (KiCad 6 and later):
// (export (version ..) (components (comp (ref ..)) ..) (nets (net (code ..)
// (name ..) (node (ref ..) (pin ..)) ..) ..)).
namespace pavo::board {

bool read_kicad_netlist(const Sexpr& root, Board& out, ReadError& error);

}  // namespace pavo::board
