// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "model/element.h"

// The lines, boxes and arcs of a drawing (model/shapes.h) as KiCad graphic
// items, for the pages and for the symbols.
namespace pavo::kicad {

// Where a drawing point goes, in drawing units: (x + origin_x, y + origin_y),
// y negated for a symbol (KiCad's symbols have y upwards). A filled box of a
// symbol fills in its outline's colour; on a page, in the colour of notes.
struct ShapeFrame {
    int origin_x = 0;
    int origin_y = 0;
    bool symbol = false;
};

// One item ("(polyline ...)", "(rectangle ...)", "(arc ...)", "(bezier ...)")
// with `tail` before its closing parenthesis (a page item's uuid); "" for a
// shape of no size and for other kinds.
std::string shape_item(const Element& e, const ShapeFrame& frame, const std::string& tail = "");

}  // namespace pavo::kicad
