// SPDX-License-Identifier: MIT
#include "export/svg/svg_geometry.h"

#include <algorithm>

namespace pavo::svg {

namespace {

// End points are offsets from the part origin; taking off LIB_ORIGIN stores them as library
// coordinates, so the glyph is placed like any part drawing.
Element glyph_line(int x1, int y1, int x2, int y2) {
    Element e;
    e.kind = KIND_LINE;
    e.xu = w16(x1 - LIB_ORIGIN_X);
    e.yu = w16(y1 - LIB_ORIGIN_Y);
    e.xv = w16(x2 - LIB_ORIGIN_X);
    e.yv = w16(y2 - LIB_ORIGIN_Y);
    return e;
}

// A point turned about the origin by quarter turns, as place_point turns.
void turn(int& x, int& y, int turns) {
    const int a = x, b = y;
    // The mask wraps any count into 0 to 3. With y downwards, one turn takes (10, 0) to (0, 10),
    // clockwise on screen.
    switch (turns & 3) {
        case 0:
            break;
        case 1:
            x = -b;
            y = a;
            break;
        case 2:
            x = -a;
            y = -b;
            break;
        default:
            x = b;
            y = -a;
    }
}

}  // namespace

// For example, attribute 0x16 gives two quarter turns, middle alignment and size 2.
TextStyle text_style(const Element& text) {
    TextStyle s;
    s.turns = text.attr & 3;
    const int align = (text.attr >> 2) & 3;
    s.align = align == 1 ? Align::middle : align == 2 ? Align::end : Align::start;
    s.size = ((text.attr >> 4) & 3) + 1;
    return s;
}

TextPlacement place_text(int x, int y, std::size_t length, const TextStyle& style,
                         int extra_turns) {
    const int size = std::clamp(style.size, 1, 4);
    // The cap of 200 characters bounds the width to 6400 units at size 4, so the int arithmetic
    // cannot overflow.
    const int width = static_cast<int>(std::min<std::size_t>(length, 200)) * CHAR_UNITS * size;
    const int height = CHAR_UNITS * size;
    int x0 = 0;
    if (style.align == Align::middle) x0 = -width / 2;
    if (style.align == Align::end) x0 = -width;
    const int turns = (style.turns + extra_turns) & 3;
    // Opposite corners of the unturned box, standing on the point's baseline. Three characters at
    // size 1 give (0, -8) and (24, 0); one turn makes them (8, 0) and (0, 24), so min and max must
    // sort them again.
    int ax = x0, ay = -height, bx = x0 + width, by = 0;
    turn(ax, ay, turns);
    turn(bx, by, turns);
    TextPlacement p;
    p.left = x + std::min(ax, bx);
    p.right = x + std::max(ax, bx);
    p.top = y + std::min(ay, by);
    p.bottom = y + std::max(ay, by);
    p.vertical = (turns & 1) != 0;
    // Monospaced glyphs are about 0.6 em wide: 12 units a size keeps them
    // inside their 8-unit cells.
    p.font_size = 12.0 * size;
    const double descent = 1.5 * size;
    // Text reading upwards has its baseline along the box's right edge.
    if (p.vertical) {
        p.x = p.right - descent;
        p.y = (p.top + p.bottom) / 2.0;
    } else {
        p.x = (p.left + p.right) / 2.0;
        p.y = p.bottom - descent;
    }
    return p;
}

void Bounds::add(int x, int y) {
    // The first point replaces the zeros, which would otherwise pull the origin into the extent.
    if (empty) {
        left = right = x;
        top = bottom = y;
        empty = false;
        return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

void Bounds::add(const Bounds& other) {
    // An empty extent's zeros are no real corners.
    if (other.empty) return;
    add(other.left, other.top);
    add(other.right, other.bottom);
}

const std::vector<Element>& ground_glyph() {
    static const std::vector<Element> glyph = {
        glyph_line(0, 0, 0, 10),
        glyph_line(-10, 10, 10, 10),
        glyph_line(-6, 14, 6, 14),
        glyph_line(-2, 18, 2, 18),
    };
    return glyph;
}

}  // namespace pavo::svg
