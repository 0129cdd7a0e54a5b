// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// A board's netlist as a board file gives it: nets of component pads, the
// pads in no net, and the components. Plain data, for the comparison with the
// drawing; one reader per file format fills it.
namespace pavo::board {

enum class Format { ipc_d356, kicad_netlist, kicad_pcb, tedax };

// "IPC-D-356", "KiCad netlist", ".kicad_pcb", "tEDAx".
const char* format_name(Format format);

struct Pad {
    std::string designator;  // as the file spells it
    std::string pad;         // the pad (pin) name or number
    int line = 0;            // line of the file where it was read
};

struct Net {
    std::string name;  // the full name, as far as the file holds it
    int line = 0;      // line of its first pad (or of its record)
    std::vector<Pad> pads;
};

// What a format cuts from its fields (0: nothing), and how it spells names.
struct Limits {
    std::size_t net_name = 0;    // IPC-D-356: 14 characters
    std::size_t designator = 0;  // IPC-D-356: 6
    std::size_t pad = 0;         // IPC-D-356: 4
    bool names_upper = false;    // the writer upper-cases net names (KiCad's IPC-D-356)
};

struct Board {
    std::string file;
    Format format = Format::ipc_d356;
    std::string
        dialect;  // the writer or version, where the file shows it ("pcb-rnd", "KiCad", "E")
    Limits limits;
    std::vector<Net> nets;                // in the order of the file
    std::vector<Pad> unconnected;         // pads the file lists in no net (N/C)
    std::vector<std::string> components;  // designators as spelled, each once, in file order
};

// A reader's verdict on a file it cannot read: where and why.
struct ReadError {
    int line = 0;
    std::string message;
};

}  // namespace pavo::board
