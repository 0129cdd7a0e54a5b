// SPDX-License-Identifier: MIT
#include "inputs/kicad_netlist_reader.h"

#include "inputs/board_builder.h"

namespace pavo::board {

// Walks the parsed tree of a KiCad netlist, first its components and then the nodes of its nets,
// and hands both to a BoardBuilder. The components section may be absent, but the nets section is
// required. The first malformed entry ends the read with the line of its list.
bool read_kicad_netlist(const Sexpr& root, Board& out, ReadError& error) {
    out.format = Format::kicad_netlist;
    if (const Sexpr* version = root.find("version")) out.dialect = "version " + version->text(1);
    BoardBuilder builder(out);
    if (const Sexpr* components = root.find("components")) {
        for (const Sexpr& comp : components->items) {
            if (comp.head() != "comp") continue;
            const Sexpr* ref = comp.find("ref");
            if (!ref || ref->text(1).empty()) {
                error = {comp.line, "a component (comp) without its designator (ref)"};
                return false;
            }
            // Lists parts that no net mentions; connect would add only those with a node.
            builder.component(ref->text(1));
        }
    }
    const Sexpr* nets = root.find("nets");
    if (!nets) {
        error = {root.line, "a KiCad netlist without its nets section"};
        return false;
    }
    for (const Sexpr& net : nets->items) {
        // Also skips the leading atom "nets" itself, whose head is empty.
        if (net.head() != "net") continue;
        const Sexpr* name = net.find("name");
        // Only the presence of the name is checked, so an empty one passes.
        if (!name) {
            error = {net.line, "a net without its name"};
            return false;
        }
        for (const Sexpr& node : net.items) {
            if (node.head() != "node") continue;
            const Sexpr* ref = node.find("ref");
            const Sexpr* pin = node.find("pin");
            if (!ref || !pin || ref->text(1).empty() || pin->text(1).empty()) {
                error = {node.line, "a node without its designator (ref) or pin"};
                return false;
            }
            // The net comes into being here, so a net without nodes leaves no entry in the board.
            builder.connect(name->text(1), ref->text(1), pin->text(1), node.line);
        }
    }
    return true;
}

}  // namespace pavo::board
