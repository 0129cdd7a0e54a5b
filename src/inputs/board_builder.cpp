// SPDX-License-Identifier: MIT
#include "inputs/board_builder.h"

namespace pavo::board {

// Gathers the pads that readers report into a board, dropping repeats. The maps and sets only tell
// what has been seen, while the board's vectors keep the order of first appearance. Both pad calls
// register the component first, so a reader need not announce it.
const char* format_name(Format format) {
    switch (format) {
        case Format::ipc_d356:
            return "IPC-D-356";
        case Format::kicad_netlist:
            return "KiCad netlist";
        case Format::kicad_pcb:
            return ".kicad_pcb";
        case Format::tedax:
            return "tEDAx";
    }
    return "IPC-D-356";
}

void BoardBuilder::component(const std::string& designator) {
    if (components_.insert(designator).second) board_.components.push_back(designator);
}

void BoardBuilder::connect(const std::string& net, const std::string& designator,
                           const std::string& pad, int line) {
    component(designator);
    // The current size is the index a new net will get: with three nets, a new name maps to 3.
    // Indexes stay valid as the vector grows.
    auto [at, fresh] = net_at_.try_emplace(net, board_.nets.size());
    if (fresh) board_.nets.push_back({net, line, {}});
    // The newline keeps the two parts distinct: "R1" with "12" and "R11" with "2" would otherwise
    // give the same key.
    if (pads_.insert({at->second, designator + "\n" + pad}).second)
        board_.nets[at->second].pads.push_back({designator, pad, line});
}

void BoardBuilder::unconnected(const std::string& designator, const std::string& pad, int line) {
    component(designator);
    if (unconnected_.insert(designator + "\n" + pad).second)
        board_.unconnected.push_back({designator, pad, line});
}

}  // namespace pavo::board
