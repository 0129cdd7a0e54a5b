// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

#include "design/design.h"

namespace pavo::testing {

// Hand-made traced designs for the picture tests: plain data, no run.

// A two-pin part drawing in library coordinates: pin "1" from (-266,-111)
// to (-246,-111), pin "2" from (-206,-111) to (-186,-111), a body line and
// the name texts "u?" and "p?".
std::vector<Element> two_pin_drawing();

// A design of one page "SHEET" (slot 1 the line (40,50)-(80,50), slot 2 a
// dot at (40,50), slot 3 the text "CLK" at (50,46), slot 4 the instance)
// holding one traced instance u1 of type PART at (100,50) in `orientation`
// with the two-pin drawing. Net "CLK" holds the line and u1 pin 1; pin 2 is
// in no net.
design::Design one_part_design(int orientation = 0);

// Adds a page element and returns its slot.
int add_element(design::Page& page, const Element& e);
Element make_line(int x1, int y1, int x2, int y2);
Element make_text(int x, int y, const std::string& text, int attr = 0);

// A generated page in pictool text, the same for the same seed: a grid of
// GATE parts (tests/fixtures/parts/GATE.txt) in all orientations, wires
// between their pins with junction dots and labels, some left open, and with
// `damage` raw records of any kind and value and texts of any bytes.
std::string generated_page(unsigned seed, int parts, int damage);

// Is `xml` well formed as far as these tests need: every tag closed in
// order, attribute values quoted, no raw '<' or '&' outside markup, valid
// UTF-8, no control characters? `why` says what is wrong.
bool well_formed(const std::string& xml, std::string* why = nullptr);

// The start tags named `tag` (e.g. "line") of `xml`, each as written.
std::vector<std::string> tags(const std::string& xml, const std::string& tag);
// The value of attribute `name` in a start tag, "" when absent.
std::string attribute(const std::string& start_tag, const std::string& name);
// The part of `xml` from the start tag containing `marker` to its end tag.
std::string element_with(const std::string& xml, const std::string& marker);
// The straight pieces ("M1 2H5M1 2V7M1 2L5 7") of the paths of `xml` that
// draw lines: a net's wires and pins, a page's wires in no net; not dots
// or the pointer's hit areas. Each as {x1, y1, x2, y2}.
std::vector<std::array<int, 4>> wire_segments(const std::string& xml);
// The font size of a <text> start tag: its style's, else the style sheet's 12.
double font_size(const std::string& text_tag);

}  // namespace pavo::testing
