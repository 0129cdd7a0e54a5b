// SPDX-License-Identifier: MIT
#pragma once

#include "inputs/board.h"
#include "inputs/sexpr.h"

// The pads of a .kicad_pcb board and their nets: footprints (and the
// modules of old files) with their reference, pads with (net CODE NAME) or,
// in newer files, (net NAME). Pads without a net, or in net 0, are in none.
namespace pavo::board {

bool read_kicad_pcb(const Sexpr& root, Board& out, ReadError& error);

}  // namespace pavo::board
