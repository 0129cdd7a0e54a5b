// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "design/design.h"

// Colours and the style sheet of the pictures.
namespace pavo::svg {

// The drawing itself, the wires of no net, a trace that did not end, pins in
// no net, and the findings by severity.
constexpr const char* INK = "#222222";
constexpr const char* LOOSE_WIRE = "#555555";
constexpr const char* WARNING = "#e8000b";
constexpr const char* NO_NET = "#d55e00";

// One colour per net name for the whole design: the drawn nets in netlist
// order, then the power nets, each name once (a net the table split keeps
// one colour). Colours repeat after the palette's end; a page changes a
// net's colour where a neighbour there has it (svg_colouring.h).
struct NetColours {
    std::vector<std::string> names;              // in colour order
    std::map<std::string, std::string> by_name;  // name -> "#rrggbb"
    const std::string& of(const std::string& name) const;
};
NetColours net_colours(const design::Design& design);
// The palette: dark enough for thin lines on white (4.5:1 at least), apart
// for colour-blind eyes and in lightness.
const std::vector<std::string>& palette();

// The palette on dark paper (DARK_PAPER), colour for colour: each at least
// 4.5:1 against it, as far apart for colour-blind eyes as the light one.
const std::vector<std::string>& dark_palette();
constexpr const char* DARK_PAPER = "#1c1f26";

// The style sheet shared by the pages and the viewer.
const char* svg_css();
// A page file's own print rules: the drawing whole on one sheet, turned
// to the sheet's longer side.
std::string svg_print_css(bool landscape);
// The viewer's drawings on dark paper, under `body.dark`: ink and texts
// light, each net colour of the palette swapped for its dark twin.
std::string dark_drawing_css();

}  // namespace pavo::svg
