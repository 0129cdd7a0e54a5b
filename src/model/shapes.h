// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "model/element.h"

// What the shapes of a drawing mean, for every output that draws them: the
// two corners of a box, the centre and radii of an arc. Page coordinates,
// y downwards, plain int.
namespace pavo::shapes {

struct Corner {
    int x = 0;
    int y = 0;
    bool operator==(const Corner&) const = default;
};

// Is the element's kind a box (KIND_BOX or KIND_FILLED_BOX)?
inline bool is_box(const Element& e) {
    return e.kind == KIND_BOX || e.kind == KIND_FILLED_BOX;
}

// A box by its corners, left < right and top < bottom where it has a size.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Box box_of(Corner a, Corner b);

// A quarter arc of an ellipse from `from` to `to`, turning clockwise as the
// page is seen. `start` is the angle of `from` about the centre in degrees
// (0 along +x, 90 along +y: downwards), one of 0, 90, 180, 270; the arc runs
// to start + 90. An arc whose ends share an x or a y has no width or height:
// `flat`, it is drawn as the line between them.
struct Arc {
    Corner centre;
    int rx = 0, ry = 0;
    int start = 0;
    bool flat = false;
};
Arc arc_of(Corner from, Corner to);

// The point of the arc at `angle` degrees (page coordinates).
std::array<double, 2> arc_point(const Arc& arc, double angle);
// The arc as one cubic Bezier curve (start, two control points, end), for
// writers whose format has no elliptical arc.
std::array<std::array<double, 2>, 4> arc_bezier(const Arc& arc);

}  // namespace pavo::shapes
