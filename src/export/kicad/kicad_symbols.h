// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/electrical_nets.h"
#include "design/parts_map.h"
#include "export/lepton/lepton_symbols.h"

// The symbols of a conversion to KiCad: one per part type (and drawing
// section) used, drawn from the unit drawing the run loaded, with the
// package's units as KiCad units and its power pins as hidden power-input
// pins named after their nets; and a power symbol per ground net.
namespace pavo::kicad {

struct KicadSymbol {
    std::string name;  // in the library ("7400", "7400_s1")
    std::string rest;  // the text after the symbol's name, to its closing parenthesis
    // The symbol under a name ("RADIO:7400" in a schematic, "7400" in the library).
    std::string text(const std::string& full_name) const;
};

struct KicadLibrary {
    std::vector<KicadSymbol> symbols;    // parts, in the order of the symbol set
    std::map<std::string, int> grounds;  // net name -> index into symbols
    std::vector<std::string> notes;      // for the conversion report
};

// Symbols for the parts the symbol set holds, and a power symbol for each
// of `ground_nets`.
// Pin numbers are the pads of the type's entry in the parts map, where it
// has them (a board reads KiCad's pin numbers as pads). A hidden power pin
// is named after the electrical net its power net is in (`nets`): KiCad
// joins such pins by name.
KicadLibrary build_library(const design::Design& d, const lepton::SymbolSet& set,
                           const std::vector<std::string>& ground_nets,
                           const design::PartsMap& parts, const design::ElectricalNets& nets);

// A member's node as the converted symbols number it: the designator and
// the pad the type's entry in the parts map gives the pin, else the pin
// number (as design::pin_node_key).
std::string symbol_node_key(const design::Design& d, const design::PartsMap& parts,
                            const design::Member& m);

// The library file.
std::string library_file(const KicadLibrary& library);

// A point of a part's drawing (library coordinates, y down) in the symbol's
// own coordinates, in units (y up, as KiCad's symbols have it).
lepton::Spot symbol_point(lepton::Spot lib);

// KiCad's rotation of a placed symbol for a drawing orientation (quarter
// turns, clockwise on the page).
int rotation_of(int orientation);

}  // namespace pavo::kicad
