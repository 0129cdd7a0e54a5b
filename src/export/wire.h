// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// A wire of a converted schematic page and the editors' rule for its middle;
// positions are in drawing units of the page, y down as drawn.
namespace pavo::wiring {

// A point in page units, plain int (no 16-bit wrap: the editors place exactly).
struct Spot {
    int x = 0;
    int y = 0;
    bool operator==(const Spot&) const = default;
    auto operator<=>(const Spot&) const = default;
};

// A net name carried by a wire.
enum class LabelKind {
    text,    // a page text that named the line, kept where it stood
    stub,    // on a short wire added at a pin, at the wire's free end
    hidden,  // the net's name where no text named it, in the wire's middle
};
struct Label {
    Spot at;
    std::string name;
    LabelKind kind = LabelKind::text;
};

// A wire and the names attached to it.
struct Wire {
    Spot a, b;
    int origin = 0;  // the page slot of the line it came from; 0 for an added one
    std::vector<Label> labels;
};

inline bool horizontal(const Wire& w) {
    return w.a.y == w.b.y && w.a.x != w.b.x;
}
inline bool vertical(const Wire& w) {
    return w.a.x == w.b.x && w.a.y != w.b.y;
}
inline bool orthogonal(const Wire& w) {
    return horizontal(w) || vertical(w);
}

// The editors' midpoint rule: p strictly inside a horizontal or vertical wire.
inline bool interior(const Wire& w, Spot p) {
    if (horizontal(w))
        return p.y == w.a.y && p.x > std::min(w.a.x, w.b.x) && p.x < std::max(w.a.x, w.b.x);
    if (vertical(w))
        return p.x == w.a.x && p.y > std::min(w.a.y, w.b.y) && p.y < std::max(w.a.y, w.b.y);
    return false;
}

}  // namespace pavo::wiring
