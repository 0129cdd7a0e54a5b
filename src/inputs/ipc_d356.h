// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "inputs/board.h"

// IPC-D-356 and IPC-D-356A, the bare-board test netlist: fixed columns, the
// net name in columns 4-17 (long names through "P  NNAMEn" records), the
// designator in 21-26 and the pad in 28-31. Reads the through-hole (317) and
// surface (327) feature records; vias, tooling holes, conductors and outlines
// carry no pad of a part and are passed over.
namespace pavo::board {

bool read_ipc_d356(std::string_view text, Board& out, ReadError& error);

}  // namespace pavo::board
