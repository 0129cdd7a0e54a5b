// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "inputs/board.h"

// Reads a board file of any format this program knows, telling the format by
// the file's beginning: "(export" a KiCad netlist, "(kicad_pcb" a board,
// "tEDAx" a tEDAx netlist, else IPC-D-356. On failure `error` says
// "FILE:LINE: reason".
namespace pavo::board {

bool read_board(std::string_view text, const std::string& file, Board& out, std::string& error);

}  // namespace pavo::board
