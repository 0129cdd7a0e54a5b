// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "export/board/board_netlist.h"
#include "inputs/board.h"

// The drawing's connectivity against a board's: both sides as partitions of
// pads into nets, compared by the pads they hold, not by their names. Each
// difference is placed on the drawing (page and position) and names the
// drawing's nets and pins and the board's nets and pads.
namespace pavo::compare {

enum class Kind {
    split,              // one drawing net is several nets on the board
    joined,             // several drawing nets (or pins in none) are one net on the board
    moved,              // a pin's pad is in the board net of another drawing net
    swapped,            // two pins of two nets exchanged on the board
    pin_without_pad,    // a drawn pin whose pad the board does not have
    pad_without_pin,    // a board pad in a net that the drawing has no pin for
    part_drawing_only,  // a part of the drawing that is not on the board
    part_board_only,    // a part of the board that is not on the drawing
    name_differs,       // information: the connectivity agrees, the names do not
    names_cut_alike,    // information: names the file cut alike, so it cannot tell the nets apart
};

// "split", "joined", ... as the report and the JSON name a kind.
const char* kind_word(Kind kind);
// The stable code of a kind ("B501"), as the pictures mark it.
const char* kind_code(Kind kind);
// Is it a difference (false: information only)?
bool is_difference(Kind kind);

// One pad as both sides know it.
struct PadRef {
    std::string designator;   // the drawing's spelling (the board's for a board-only pad)
    std::string pad;          // the pad
    std::string pin;          // the drawing's pin item ("4a"), "" when not drawn
    std::string number;       // the drawing's pin number ("4"), "" when not drawn
    std::string drawing_net;  // "" when in no net on the drawing
    std::string board_net;    // "" when in no net on the board
    int page = -1;            // index into Design::pages, -1 when not on the drawing
    int x = 0, y = 0;         // the pin's outer end (or its instance) on that page
    int pin_index = -1;       // index into Design::pins, or -1
    int instance = -1;        // index into Design::instances, or -1
    int board_line = 0;       // line of the board file, 0 when not on the board
};

struct Difference {
    Kind kind = Kind::split;
    int page = -1;  // where to look: index into Design::pages, -1 for the board only
    int x = 0, y = 0;
    std::vector<std::string> drawing_nets;
    std::vector<std::string> board_nets;
    // The pads concerned, in groups: the pieces of a split net, the nets of a
    // join, the two pins of a swap, else one group.
    std::vector<std::vector<PadRef>> groups;
    std::string part;  // parts on one side only: the designator
    std::string message;
};

struct Comparison {
    std::string file;
    std::string format;   // "IPC-D-356", ...
    std::string dialect;  // "pcb-rnd", "KiCad", "E", or ""
    int drawing_parts = 0, board_parts = 0, common_parts = 0;
    int drawing_pads = 0, board_pads = 0, common_pads = 0;
    int drawing_nets = 0, board_nets = 0;
    // Too little in common to compare pad by pad: another design.
    bool other_design = false;
    std::vector<Difference> items;  // differences and information, drawing order
    std::vector<std::string> warnings;

    int differences() const;
    bool matches() const { return differences() == 0; }
};

Comparison compare_board(const design::Design& design, const BoardNetlist& drawing,
                         const board::Board& board);

}  // namespace pavo::compare
