// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "inputs/board.h"

// When a board's net name is the drawing's: the same letters without regard
// to case, a KiCad sheet path ("/RADIOp1/") aside, or the name cut to the
// board format's length keeping its start or its end (tools differ).
namespace pavo::compare {

bool same_net_name(const std::string& drawing, const std::string& board,
                   const board::Limits& limits);
// Are these drawing names (two or more) all longer than the format keeps and
// all cut to `board`, so that the file cannot tell them apart?
bool names_cut_alike(const std::vector<std::string>& drawing, const std::string& board,
                     const board::Limits& limits);

}  // namespace pavo::compare
