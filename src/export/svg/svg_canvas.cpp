// SPDX-License-Identifier: MIT
#include "export/svg/svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "export/svg/svg_text.h"

namespace pavo::svg {

namespace {

// Writes lines, path pieces, dots, texts and page or part elements as SVG markup into `out`,
// widening `bounds` with each thing drawn. element() moves an element's points to their place and
// passes lines and texts on to line() and text(). Every text also leaves its box in a list indexed
// by squares of the page, which overlaps_text() searches, so it knows only what was written or
// added before the question. A drawing made in a canvas of its own is joined to another by
// add_placed(), which carries over extent and boxes but no markup.
constexpr double DOT_RADIUS = 2.6;
constexpr const char* DEFAULT_FONT_SIZE = "12";  // as .pv-text in the style sheet
constexpr int BUCKET = 64;

// Rounds down, not towards zero: -1 falls in square -1, 63 in 0 and 64 in 1. Plain integer
// division would put -63 to 63 all into square 0.
int bucket_of(int v) {
    return static_cast<int>(std::floor(v / static_cast<double>(BUCKET)));
}

// `by` always lies within a span of 2^32, so no two squares share a key, even with negative
// numbers: (0, -1) gives -1 and (1, -1) gives 4294967295.
std::int64_t bucket_key(int bx, int by) {
    return static_cast<std::int64_t>(bx) * (std::int64_t{1} << 32) + by;
}

// The squares a box reaches into; false for a box that reaches into more
// than MOST_BUCKETS of them across or down (kept apart, looked at always).
constexpr int MOST_BUCKETS = 16;
template <typename Visit>
bool each_bucket(const TextPlacement& p, Visit visit) {
    const int x0 = bucket_of(p.left), x1 = bucket_of(p.right);
    const int y0 = bucket_of(p.top), y1 = bucket_of(p.bottom);
    // Decided before the first visit, so a refused box leaves nothing half done in the caller. A
    // difference of 15 still passes, which limits a box to 16 by 16 squares.
    if (x1 - x0 >= MOST_BUCKETS || y1 - y0 >= MOST_BUCKETS) return false;
    for (int by = y0; by <= y1; ++by)
        for (int bx = x0; bx <= x1; ++bx) visit(bucket_key(bx, by));
    return true;
}

}  // namespace

// `attributes` is written as it stands, so it must bring its own leading space and be escaped
// already.
void Canvas::line(int x1, int y1, int x2, int y2, std::string_view attributes) {
    bounds.add(x1, y1);
    bounds.add(x2, y2);
    out << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\""
        << attributes << "/>\n";
}

// Each piece starts with its own absolute M, so pieces can follow one another in a single path;
// the path element around them is the caller's to write.
void Canvas::segment(int x1, int y1, int x2, int y2) {
    bounds.add(x1, y1);
    bounds.add(x2, y2);
    out << 'M' << x1 << ' ' << y1;
    if (y1 == y2)
        out << 'H' << x2;
    else if (x1 == x2)
        out << 'V' << y2;
    else
        out << 'L' << x2 << ' ' << y2;
}

void Canvas::dot_mark(int x, int y) {
    bounds.add(x - 3, y - 3);
    bounds.add(x + 3, y + 3);
    out << 'M' << x << ' ' << y << "h0";
}

// `other` must be a different canvas, since add_box() lengthens the list that would be walked
// here. `body` is not carried over.
void Canvas::add_placed(const Canvas& other, int dx, int dy) {
    // An empty extent must add no point, or a drawing with nothing in it would stretch this one to
    // wherever it was placed.
    if (!other.bounds.empty) {
        bounds.add(other.bounds.left + dx, other.bounds.top + dy);
        bounds.add(other.bounds.right + dx, other.bounds.bottom + dy);
    }
    // Works on a copy and shifts only the four edges; the text's own point stays as it was, as the
    // overlap test reads edges alone.
    for (TextPlacement t : other.text_boxes_) {
        t.left += dx;
        t.right += dx;
        t.top += dy;
        t.bottom += dy;
        add_box(t);
    }
}

void Canvas::add_box(const TextPlacement& p) {
    const int index = static_cast<int>(text_boxes_.size());
    text_boxes_.push_back(p);
    // A box that each_bucket() refuses is in no square, so it must go into `wide_` to be found at
    // all.
    if (!each_bucket(p, [&](std::int64_t key) { buckets_[key].push_back(index); }))
        wide_.push_back(index);
}

// Strict comparisons let boxes touch: 0 to 10 beside 10 to 20 is no overlap. Two boxes that do
// overlap share a point and so a square, which is why looking in the squares of `p` is enough.
bool Canvas::overlaps_text(const TextPlacement& p) const {
    auto covers = [&](int i) {
        const TextPlacement& t = text_boxes_[i];
        return p.left < t.right && t.left < p.right && p.top < t.bottom && t.top < p.bottom;
    };
    for (int i : wide_)
        if (covers(i)) return true;
    bool found = false;
    const bool near = each_bucket(p, [&](std::int64_t key) {
        // Once something is found the remaining squares are passed over without a lookup, as the
        // visit itself cannot be broken off.
        auto it = found ? buckets_.end() : buckets_.find(key);
        if (it == buckets_.end()) return;
        for (int i : it->second)
            if (covers(i)) found = true;
    });
    if (near) return found;
    // `p` itself reaches into too many squares, so every box is compared.
    for (int i = 0; i < static_cast<int>(text_boxes_.size()); ++i)
        if (covers(i)) return true;
    return false;
}

// The box in `p` is recorded as given, whatever `font_scale` is. Only `words` is escaped;
// `attributes` and `style` go out unchanged.
void Canvas::text(const TextPlacement& p, const std::string& words, std::string_view attributes,
                  double font_scale, std::string_view style) {
    bounds.add(p.left, p.top);
    bounds.add(p.right, p.bottom);
    add_box(p);
    // The style sheet's .pv-text is 12 units high, centred on its point; a
    // size of its own goes into the style attribute, which the sheet does
    // not override.
    const std::string size = num(p.font_size * font_scale);
    out << "<text class=\"pv-text\"";
    if (size != DEFAULT_FONT_SIZE || !style.empty()) {
        out << " style=\"";
        if (size != DEFAULT_FONT_SIZE)
            out << "font-size:" << size << "px" << (style.empty() ? "" : ";");
        out << style << '"';
    }
    // A vertical text is moved to its point and then turned about it. With x and y attributes
    // instead, the turn would be about the origin and carry the text away.
    if (p.vertical)
        out << " transform=\"translate(" << num(p.x) << ' ' << num(p.y) << ") rotate(-90)\"";
    else
        out << " x=\"" << num(p.x) << "\" y=\"" << num(p.y) << "\"";
    out << attributes << ">" << escaped(words) << "</text>\n";
}

void Canvas::dot(int x, int y, const char* css_class) {
    // The radius of 2.6 rounded up to whole units.
    bounds.add(x - 3, y - 3);
    bounds.add(x + 3, y + 3);
    out << "<circle class=\"" << css_class << "\" cx=\"" << x << "\" cy=\"" << y << "\" r=\""
        << num(DOT_RADIUS) << "\"/>\n";
}

void Canvas::element(const Element& e, const Placement* place, int turns, const std::string& words,
                     const std::string& line_class, double font_scale) {
    auto at = [&](std::int16_t x, std::int16_t y) {
        return place ? place_point(*place, x, y, turns) : Point{x, y};
    };
    // Without a placement the points are not turned, so the radii and the text direction below
    // must not be either.
    if (!place) turns = 0;
    if (e.kind != KIND_TEXT && e.kind != KIND_PIN && e.kind != KIND_DELETED && e.kind < KIND_PART) {
        const Point a = at(e.xu, e.yu);
        if (e.kind == KIND_ELLIPSE) {
            int rx = std::abs(static_cast<int>(e.xv)), ry = std::abs(static_cast<int>(e.yv));
            // An odd number of quarter turns swaps the axes: radii 10 and 4 become 4 and 10.
            if (turns & 1) std::swap(rx, ry);
            body.add(a.x - rx, a.y - ry);
            body.add(a.x + rx, a.y + ry);
        } else if (e.kind == KIND_LINE || e.kind == KIND_BOX || e.kind == KIND_FILLED_BOX ||
                   e.kind == KIND_ARC) {
            const Point b = at(e.xv, e.yv);
            body.add(a.x, a.y);
            body.add(b.x, b.y);
        } else {
            body.add(a.x - 3, a.y - 3);
            body.add(a.x + 3, a.y + 3);
        }
    }
    switch (e.kind) {
        case KIND_DELETED:
            return;
        case KIND_LINE:
        case KIND_PIN: {
            const Point a = at(e.xu, e.yu), b = at(e.xv, e.yv);
            line(a.x, a.y, b.x, b.y, " class=\"" + line_class + "\"");
            return;
        }
        case KIND_TEXT: {
            if (words.empty()) return;
            const Point a = at(e.xu, e.yu);
            text(place_text(a.x, a.y, words.size(), text_style(e), turns), words, "", font_scale);
            return;
        }
        case KIND_DOT: {
            const Point a = at(e.xu, e.yu);
            dot(a.x, a.y, "pv-fill");
            return;
        }
        case KIND_ELLIPSE: {
            const Point c = at(e.xu, e.yu);
            int rx = std::abs(static_cast<int>(e.xv)), ry = std::abs(static_cast<int>(e.yv));
            if (turns & 1) std::swap(rx, ry);
            bounds.add(c.x - rx, c.y - ry);
            bounds.add(c.x + rx, c.y + ry);
            out << "<ellipse class=\"pv-ink\" cx=\"" << c.x << "\" cy=\"" << c.y << "\" rx=\"" << rx
                << "\" ry=\"" << ry << "\"/>\n";
            return;
        }
        case KIND_BOX:
        case KIND_FILLED_BOX: {
            const Point a = at(e.xu, e.yu), b = at(e.xv, e.yv);
            // Turning can exchange the corners, and a rect takes no negative size: (10, 8) and (4,
            // 2) give x 4, y 2, width 6, height 6.
            const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
            bounds.add(a.x, a.y);
            bounds.add(b.x, b.y);
            out << "<rect class=\"" << (e.kind == KIND_FILLED_BOX ? "pv-fill" : "pv-ink")
                << "\" x=\"" << x << "\" y=\"" << y << "\" width=\"" << std::abs(a.x - b.x)
                << "\" height=\"" << std::abs(a.y - b.y) << "\"/>\n";
            return;
        }
        case KIND_ARC: {
            // A quarter arc from the first point to the second.
            const Point a = at(e.xu, e.yu), b = at(e.xv, e.yv);
            bounds.add(a.x, a.y);
            bounds.add(b.x, b.y);
            // The radii are the distances across and down, and the final 1 fixes the side it
            // bulges to, so the order of the points matters: (0, 0) to (10, 5) curves about (0,
            // 5).
            out << "<path class=\"pv-ink\" d=\"M" << a.x << ' ' << a.y << " A"
                << std::abs(a.x - b.x) << ' ' << std::abs(a.y - b.y) << " 0 0 1 " << b.x << ' '
                << b.y << "\"/>\n";
            return;
        }
        case KIND_SHAPE_10: {
            const Point a = at(e.xu, e.yu);
            line(a.x - 3, a.y, a.x + 3, a.y, " class=\"pv-ink\"");
            line(a.x, a.y - 3, a.x, a.y + 3, " class=\"pv-ink\"");
            return;
        }
        default: {
            if (e.kind >= KIND_PART) return;  // instances are drawn as such
            const Point a = at(e.xu, e.yu);
            bounds.add(a.x - 4, a.y - 4);
            bounds.add(a.x + 4, a.y + 4);
            // An unknown kind stays visible as a small square whose title names its number.
            out << "<rect class=\"pv-unknown\" x=\"" << a.x - 4 << "\" y=\"" << a.y - 4
                << "\" width=\"8\" height=\"8\"><title>element of kind " << static_cast<int>(e.kind)
                << "</title></rect>\n";
        }
    }
}

}  // namespace pavo::svg
