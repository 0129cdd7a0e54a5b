// SPDX-License-Identifier: MIT
#include "inputs/board_reader.h"

#include "inputs/ipc_d356.h"
#include "inputs/kicad_netlist_reader.h"
#include "inputs/kicad_pcb_reader.h"
#include "inputs/sexpr.h"
#include "inputs/tedax_reader.h"

namespace pavo::board {

namespace {

// Chooses a reader by how the text begins and turns its failure into one message. Text starting
// with '(' is parsed into a tree first, and the head of the root list then decides between netlist
// and board. Other text goes straight to the tEDAx or IPC-D-356 reader.
bool read_sexpr_board(std::string_view text, Board& out, ReadError& error) {
    Sexpr root;
    if (!read_sexpr(text, root, error)) return false;
    if (root.head() == "export") return read_kicad_netlist(root, out, error);
    if (root.head() == "kicad_pcb") return read_kicad_pcb(root, out, error);
    error = {root.line, "a (" + root.head() + " ..) file is neither a KiCad netlist nor a board"};
    return false;
}

}  // namespace

bool read_board(std::string_view text, const std::string& file, Board& out, std::string& error) {
    // Clears whatever an earlier read left; after a failure the board may be partly filled.
    out = Board{};
    out.file = file;
    ReadError why;
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        error = file + ":1: the file is empty";
        return false;
    }
    const std::string_view begin = text.substr(start);
    bool ok = false;
    // The trimmed view only serves the choice. Readers get the whole text, so their line numbers
    // still count leading blank lines.
    if (begin[0] == '(')
        ok = read_sexpr_board(text, out, why);
    else if (begin.rfind("tEDAx", 0) == 0)
        ok = read_tedax_netlist(text, out, why);
    else
        ok = read_ipc_d356(text, out, why);
    if (!ok) error = file + ":" + std::to_string(why.line) + ": " + why.message;
    return ok;
}

}  // namespace pavo::board
