// SPDX-License-Identifier: MIT
#include "model/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pavo::shapes {

namespace {

constexpr double PI = 3.14159265358979323846;
// A quarter of an ellipse as a cubic curve: its control points lie this
// fraction of the radius along the tangents (4/3 tan(pi/8)).
constexpr double QUARTER_KAPPA = 0.5522847498307936;

}  // namespace

Box box_of(Corner a, Corner b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Arc arc_of(Corner from, Corner to) {
    Arc arc;
    arc.rx = std::abs(from.x - to.x);
    arc.ry = std::abs(from.y - to.y);
    arc.flat = arc.rx == 0 || arc.ry == 0;
    const int dx = from.x - to.x, dy = to.y - from.y;
    if ((dx > 0) == (dy > 0)) {
        // The centre level with `from`, below or above `to`: `from` lies on
        // the x axis about it (0 or 180 degrees).
        arc.centre = {to.x, from.y};
        arc.start = from.x > to.x ? 0 : 180;
    } else {
        // The centre level with `to`: `from` lies on the y axis (90 or 270).
        arc.centre = {from.x, to.y};
        arc.start = from.y > to.y ? 90 : 270;
    }
    return arc;
}

std::array<double, 2> arc_point(const Arc& arc, double angle) {
    const double a = angle * PI / 180;
    return {arc.centre.x + arc.rx * std::cos(a), arc.centre.y + arc.ry * std::sin(a)};
}

std::array<std::array<double, 2>, 4> arc_bezier(const Arc& arc) {
    const double a0 = arc.start * PI / 180, a1 = (arc.start + 90) * PI / 180;
    const std::array<double, 2> p0 = arc_point(arc, arc.start);
    const std::array<double, 2> p3 = arc_point(arc, arc.start + 90);
    // The tangents at the ends (the derivative of the ellipse's angle form).
    const double t0x = -arc.rx * std::sin(a0), t0y = arc.ry * std::cos(a0);
    const double t1x = -arc.rx * std::sin(a1), t1y = arc.ry * std::cos(a1);
    return {p0, std::array<double, 2>{p0[0] + QUARTER_KAPPA * t0x, p0[1] + QUARTER_KAPPA * t0y},
            std::array<double, 2>{p3[0] - QUARTER_KAPPA * t1x, p3[1] - QUARTER_KAPPA * t1y}, p3};
}

}  // namespace pavo::shapes
