// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inputs/board.h"

// S-expressions as KiCad writes them: lists in parentheses, bare atoms and
// double-quoted strings (backslash escapes). Each node keeps its line.
namespace pavo::board {

struct Sexpr {
    bool list = false;
    std::string atom;          // an atom's text (quotes removed)
    std::vector<Sexpr> items;  // a list's items
    int line = 0;

    // A list's first atom ("net" for (net 1 GND)), else "".
    const std::string& head() const;
    // The first item that is a list with this head, or nullptr.
    const Sexpr* find(std::string_view head) const;
    // The atom at index i of a list, "" when there is none.
    const std::string& text(std::size_t i) const;
};

// Reads one expression (the whole file); false with the line and reason when
// it is not well formed or nested deeper than any KiCad file.
bool read_sexpr(std::string_view text, Sexpr& out, ReadError& error);

}  // namespace pavo::board
