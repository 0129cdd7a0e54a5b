// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "export/left_out.h"
#include "export/schematic_wiring.h"

// The symbols of a conversion to Lepton EDA: one per part type (and drawing
// section) used, drawn from the unit drawings the run loaded, plus the glyphs
// for ground symbols, off-page connectors and parts that could not be drawn.
namespace pavo::lepton {

using wiring::at_text;
using wiring::Spot;
// One pin of a symbol, in library coordinates.
using SymbolPin = wiring::PinEnds;

struct Symbol {
    std::string file;  // "7400.sym"
    std::string type;
    int section = 0;
    int units = 1;
    std::vector<SymbolPin> pins;                           // drawing order = pinseq order
    std::map<int, std::vector<std::string>> slot_numbers;  // unit -> pin numbers
    Spot refdes_at;                                        // library point of the designator text
    bool has_refdes_at = false;                            // the drawing has one ("u?")
    std::string text;                                      // the file
};

struct SymbolSet {
    std::vector<Symbol> symbols;
    std::vector<int> of_instance;  // per design instance: index into symbols, or -1
    // Per symbol (index into symbols) with elements that no converter can
    // draw, those elements (positions in the part drawing).
    std::vector<std::pair<int, LeftOut>> left_out;
};

// Ground symbols and off-page connectors have one pin where their wire meets
// them, as Lepton's own power and interpage symbols do, so that no wire ends
// loose at them. A ground's pin names its net by a net= attribute (the
// symbol's own for GROUND, the instance's for another net); an off-page
// connector is graphical, as Lepton's interpage symbols are: it draws, the
// net names carry the signal. The glyphs without a pin stand where a pin
// would join nets that PAVO keeps apart.
constexpr const char* GROUND_SYMBOL = "pavo-ground.sym";  // pin end at the ground's point
// The net the ground symbol names by itself (net=GROUND:1), as Lepton's own
// power symbols name theirs; an instance on another net names its own.
constexpr const char* GROUND_NET = "GROUND";
constexpr const char* GROUND_GLYPH = "pavo-ground-glyph.sym";
// Pin end at the point where the connector finds a wire on its left, or on its right.
constexpr const char* CONNECTOR_SYMBOL = "pavo-offpage.sym";
constexpr const char* CONNECTOR_RIGHT_SYMBOL = "pavo-offpage-right.sym";
constexpr const char* CONNECTOR_GLYPH = "pavo-offpage-glyph.sym";
// Lepton's no-connect mark (symbol=nc): a net it touches is listed as no net.
constexpr const char* NO_CONNECT_SYMBOL = "pavo-nc.sym";

using wiring::place_spot;
// Library point -> symbol coordinates in mils.
int symbol_x(int x);
int symbol_y(int y);

// A pin number as it stands in the Lepton files: blanks, commas and control
// characters become '_' (so slot lists and netlists keep it one word).
std::string pin_number_value(const std::string& number);
// The pinnumber of a pin: its item in the netlist without the pin designator
// letter ("1a" -> "1", "Ax" -> "A", "12x" -> "12", "K" -> "K"), as a value.
std::string pin_number_of(const design::Pin& pin);

using wiring::page_stem;

// Is the text the pin's own text (its name, on or beside the pin)?
bool is_pin_text_of(const Element& text, const Element& pin);

// A pin's name in a symbol: the name before a comma, else the designator
// letter, else the text itself.
std::string pin_label(const std::string& text);

// The text of a part drawing that stands for the designator ("u?", "r?":
// a letter and '?', the type's "p?" aside): its index, -1 for none.
int designator_text(const std::vector<Element>& drawing);

SymbolSet build_symbols(const design::Design& d);
// The glyph files above, by name ("" for a name that is none of them).
std::string glyph_text(const std::string& file);
// Their names, in the order the conversion writes them.
std::vector<std::string> glyph_files();

}  // namespace pavo::lepton
