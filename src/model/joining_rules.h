// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdlib>

#include "model/geometry.h"
#include "model/joining.h"

// How lines of a page join, written once. The tracer computes every
// coordinate difference in 16 bits, as the netlist has always been traced
// (Wrapped16); the checks and the outputs judge the same drawn coordinates in
// plain int (Exact), where no difference wraps. Each rule is one template over
// that arithmetic, so the two readings can never drift apart.
namespace pavo::rules {

struct Wrapped16 {
    static int w(int v) { return w16(v); }
    static int abs(int v) { return abs16(w16(v)); }
};

struct Exact {
    static int w(int v) { return v; }
    static int abs(int v) { return std::abs(v); }
};

// Are two points within `tol` of each other in x and in y?
template <class A>
inline bool ends_within(int ax, int ay, int bx, int by, int tol) {
    return A::abs(ax - bx) <= tol && A::abs(ay - by) <= tol;
}

// A segment's box widened by `tol`, each bound computed in A.
struct Reach {
    int x_lo, y_lo, x_hi, y_hi;
};
template <class A>
inline Reach reach_of(const Segment& s, int tol) {
    const int x_min = s.xu < s.xv ? s.xu : s.xv, x_max = s.xu < s.xv ? s.xv : s.xu;
    const int y_min = s.yu < s.yv ? s.yu : s.yv, y_max = s.yu < s.yv ? s.yv : s.yu;
    return {A::w(x_min - tol), A::w(y_min - tol), A::w(x_max + tol), A::w(y_max + tol)};
}

// Does line k touch line s, as the follower tests it from s: an end of k near
// an end of s, or (unless the two are perpendicular, which needs a dot) an end
// of k inside s's box widened by the touch tolerance.
template <class A>
inline bool lines_touch(const Segment& k, const Segment& s) {
    if (ends_within<A>(k.xu, k.yu, s.xu, s.yu, TOUCH_TOL) ||
        ends_within<A>(k.xv, k.yv, s.xu, s.yu, TOUCH_TOL) ||
        ends_within<A>(k.xu, k.yu, s.xv, s.yv, TOUCH_TOL) ||
        ends_within<A>(k.xv, k.yv, s.xv, s.yv, TOUCH_TOL))
        return true;
    if (A::abs(s.xu - s.xv) < 2 && A::abs(k.yu - k.yv) < 2) return false;
    if (A::abs(s.yu - s.yv) < 2 && A::abs(k.xu - k.xv) < 2) return false;
    const Reach r = reach_of<A>(s, TOUCH_TOL);
    auto inside = [&](int x, int y) {
        return x >= r.x_lo && x <= r.x_hi && y >= r.y_lo && y <= r.y_hi;
    };
    return inside(k.xu, k.yu) || inside(k.xv, k.yv);
}

// Is a junction dot at (px, py) close enough to line s to lead anywhere from it?
template <class A>
inline bool dot_in_reach(int px, int py, const Segment& s) {
    const Reach r = reach_of<A>(s, TOUCH_TOL);
    return px > r.x_lo && px < r.x_hi && py > r.y_lo && py < r.y_hi;
}

// Does a dot at (px, py) lead from line s onto the perpendicular line k?
template <class A>
inline bool dot_leads_to(int px, int py, const Segment& s, const Segment& k) {
    const int kx_min = k.xu < k.xv ? k.xu : k.xv, kx_max = k.xu < k.xv ? k.xv : k.xu;
    const int ky_min = k.yu < k.yv ? k.yu : k.yv, ky_max = k.yu < k.yv ? k.yv : k.yu;
    const bool y_inside = py > A::w(ky_min - TOUCH_TOL) && py < A::w(ky_max + TOUCH_TOL);
    if (A::abs(s.xu - s.xv) < TOUCH_TOL && A::w(ky_max - ky_min) < TOUCH_TOL && y_inside &&
        px > A::w(kx_min - TOUCH_TOL) && px < A::w(kx_max + TOUCH_TOL))
        return true;
    return A::abs(s.yu - s.yv) < TOUCH_TOL && A::w(kx_max - kx_min) < TOUCH_TOL &&
           px >= A::w(kx_min - TOUCH_TOL) && px <= A::w(kx_max + TOUCH_TOL) && y_inside;
}

}  // namespace pavo::rules
