// SPDX-License-Identifier: MIT
#include "export/kicad/kicad_shapes.h"

#include <array>
#include <cmath>

#include "export/board/kicad_sexpr.h"
#include "model/shapes.h"

namespace pavo::kicad {

namespace {

// Turns one drawing element into the text of one KiCad graphic item. Both corner points go through
// the same mapping first, and the kind then picks a rectangle, arc, bezier or plain line. Boxes
// and arcs too flat for their own item fall back to the line.
const char* const STROKE = "(stroke (width 0) (type default))";
// The colour KiCad draws a page's graphics in (its notes colour).
const char* const PAGE_FILL = "(fill (type color) (color 0 0 194 1))";

}  // namespace

std::string shape_item(const Element& e, const ShapeFrame& f, const std::string& tail) {
    if (e.xu == e.xv && e.yu == e.yv) return "";
    auto xy = [&](double x, double y) {
        // The shift comes before the sign change: y 10 with origin 5 becomes -15 in a symbol and
        // 15 on a page.
        const double px = x + f.origin_x, py = f.symbol ? -(y + f.origin_y) : y + f.origin_y;
        return mm_hundredths(std::lround(px * 100)) + " " + mm_hundredths(std::lround(py * 100));
    };
    const std::string a = xy(e.xu, e.yu), b = xy(e.xv, e.yv);
    const std::string line = "(polyline (pts (xy " + a + ") (xy " + b + ")) " + STROKE +
                             " (fill (type none))" + tail + ")";
    if (shapes::is_box(e)) {
        // A box with one side of zero has no area, so it is drawn as the line between its corners.
        if (e.xu == e.xv || e.yu == e.yv) return line;
        const std::string fill = e.kind != KIND_FILLED_BOX ? "(fill (type none))"
                                 : f.symbol                ? "(fill (type outline))"
                                                           : PAGE_FILL;
        return "(rectangle (start " + a + ") (end " + b + ") " + STROKE + " " + fill + tail + ")";
    }
    if (e.kind == KIND_ARC) {
        const shapes::Arc arc = shapes::arc_of({e.xu, e.yu}, {e.xv, e.yv});
        if (arc.flat) return line;
        if (arc.rx == arc.ry) {
            // KiCad fixes a circular arc by start, a point on the way and end; that point is taken
            // 45 degrees past the start angle.
            const std::array<double, 2> mid = shapes::arc_point(arc, arc.start + 45);
            return "(arc (start " + a + ") (mid " + xy(mid[0], mid[1]) + ") (end " + b + ") " +
                   STROKE + " (fill (type none))" + tail + ")";
        }
        const auto c = shapes::arc_bezier(arc);
        return "(bezier (pts (xy " + xy(c[0][0], c[0][1]) + ") (xy " + xy(c[1][0], c[1][1]) +
               ") (xy " + xy(c[2][0], c[2][1]) + ") (xy " + xy(c[3][0], c[3][1]) + ")) " + STROKE +
               " (fill (type none))" + tail + ")";
    }
    if (e.kind == KIND_LINE) return line;
    return "";
}

}  // namespace pavo::kicad
