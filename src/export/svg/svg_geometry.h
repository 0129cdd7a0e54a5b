// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "model/element.h"
#include "model/geometry.h"

// Where the pictures put things: texts in their boxes, placed drawings, the
// drawn extent of a page. Page coordinates throughout: x to the right, y
// downwards, as on the screen the drawings were made on.
namespace pavo::svg {

// Every character of a text is 8 units wide and 8 high at size 1.
constexpr int CHAR_UNITS = 8;

enum class Align { start, middle, end };

// How a text element asks to be drawn, from its attribute byte: bits 0-1
// the quarter turns (as for parts), bits 2-3 the alignment on its point
// (0 start, 1 middle, 2 end; 3 counts as start), bits 4-5 the size less 1.
struct TextStyle {
    int turns = 0;
    Align align = Align::start;
    int size = 1;
};
TextStyle text_style(const Element& text);

// A text's place on the page: its box (the characters' cells) and where to
// write it so that it reads upright, left to right, or bottom to top when
// the box stands on end.
struct TextPlacement {
    int left = 0, top = 0, right = 0, bottom = 0;  // the box
    bool vertical = false;                         // reads bottom to top
    double x = 0, y = 0;  // the text's middle on its baseline (text-anchor middle)
    double font_size = 0;
};
// The box of `length` characters whose point is (x, y): the point is the
// lower left corner of the first character for a start-aligned text, before
// `style.turns` plus `extra_turns` quarter turns about it.
TextPlacement place_text(int x, int y, std::size_t length, const TextStyle& style,
                         int extra_turns = 0);

// Axis-aligned extent of what is drawn.
struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void add(int x, int y);
    void add(const Bounds& other);
};

// The ground symbol the pictures draw where a ground instance stands, in
// library coordinates (the stem's top at the part origin).
const std::vector<Element>& ground_glyph();

}  // namespace pavo::svg
