// SPDX-License-Identifier: MIT
#include "inputs/kicad_pcb_reader.h"

#include "inputs/board_builder.h"

namespace pavo::board {

namespace {

// The footprint's reference: (property "Reference" ..) since KiCad 8,
// (fp_text reference ..) before.
std::string reference_of(const Sexpr& footprint) {
    for (const Sexpr& item : footprint.items) {
        if (item.head() == "property" && item.text(1) == "Reference") return item.text(2);
        if (item.head() == "fp_text" && item.text(1) == "reference") return item.text(2);
    }
    return {};
}

// The net name of a pad's (net ..): after the code, or alone. Some writers
// leave names with blanks unquoted; the atoms after the code are its words.
std::string net_name_of(const Sexpr& net) {
    std::size_t first = 1;
    if (net.items.size() > 2) first = 2;
    std::string name;
    for (std::size_t i = first; i < net.items.size(); ++i) {
        if (net.items[i].list) continue;
        if (!name.empty()) name += ' ';
        name += net.items[i].atom;
    }
    if (net.items.size() == 2 && net.text(1) == "0") return {};
    return name;
}

}  // namespace

bool read_kicad_pcb(const Sexpr& root, Board& out, ReadError& error) {
    out.format = Format::kicad_pcb;
    if (const Sexpr* version = root.find("version")) out.dialect = "version " + version->text(1);
    BoardBuilder builder(out);
    for (const Sexpr& footprint : root.items) {
        if (footprint.head() != "footprint" && footprint.head() != "module") continue;
        const std::string designator = reference_of(footprint);
        if (designator.empty()) {
            error = {footprint.line, "a footprint without its reference"};
            return false;
        }
        builder.component(designator);
        for (const Sexpr& pad : footprint.items) {
            if (pad.head() != "pad") continue;
            const std::string& number = pad.text(1);
            if (number.empty()) continue;  // a mechanical pad: no pin
            const Sexpr* net = pad.find("net");
            const std::string name = net ? net_name_of(*net) : std::string();
            if (name.empty())
                builder.unconnected(designator, number, pad.line);
            else
                builder.connect(name, designator, number, pad.line);
        }
    }
    return true;
}

}  // namespace pavo::board
