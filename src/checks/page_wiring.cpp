// SPDX-License-Identifier: MIT
#include "checks/page_wiring.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "checks/joining_rules.h"

namespace pavo::checks {

namespace {

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int a) {
        while (parent[a] != a) a = parent[a] = parent[parent[a]];
        return a;
    }
    void join(int a, int b) { parent[find(a)] = find(b); }
};

Box point_box(int x, int y, int margin) {
    return {x - margin, y - margin, x + margin, y + margin};
}

}  // namespace

OuterEnds::OuterEnds(const design::Design& design, const std::vector<design::PageView>& views)
    : design_(design), end_(design.pins.size()), placed_(design.pins.size(), 0) {
    for (const design::PageView& view : views)
        for (const design::ViewPin& p : view.pins)
            if (p.pin >= 0 && p.pin < static_cast<int>(end_.size())) {
                end_[p.pin] = p.outer;
                placed_[p.pin] = 1;
            }
}

Point OuterEnds::of(int pin) const {
    if (pin >= 0 && pin < static_cast<int>(end_.size()) && placed_[pin]) return end_[pin];
    return design::pin_outer_end(design_, pin);
}

Segment PageWiring::line(int i) const {
    const Element& e = element(lines[i]);
    return {e.xu, e.yu, e.xv, e.yv};
}

bool text_names(const PageWiring& w, int slot, const Segment& s) {
    const Element& text = w.element(slot);
    if (names_segment(text.xu, text.yu, s)) return true;
    return w.view->default_label(slot) && names_segment(text.xv, text.yv, s);
}

std::vector<int> lines_named_by(const PageWiring& w, int slot) {
    const Element& text = w.element(slot);
    std::vector<int> found;
    auto probe = [&](int x, int y) {
        for (int i : w.line_grid.query(point_box(x, y, ACROSS_TOL)))
            if (names_segment(x, y, w.line(i))) found.push_back(i);
    };
    probe(text.xu, text.yu);
    if (w.view->default_label(slot)) probe(text.xv, text.yv);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<int> pins_named_by(const PageWiring& w, int slot) {
    const Element& text = w.element(slot);
    std::vector<int> found;
    auto probe = [&](int x, int y) {
        for (int i : w.pin_grid.query(point_box(x, y, ACROSS_TOL)))
            if (names_segment(x, y, w.pins[i].placed)) found.push_back(i);
    };
    probe(text.xu, text.yu);
    if (w.view->default_label(slot)) probe(text.xv, text.yv);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

PageWiring build_page_wiring(const design::Design& design, const design::PageView& view) {
    PageWiring w;
    w.design = &design;
    w.page = view.page;
    w.view = &view;
    const int page = view.page;
    const design::Page& pg = design.pages[page];
    for (int slot = 1; slot < static_cast<int>(pg.elements.size()); ++slot) {
        const Element& e = pg.elements[slot];
        if (e.kind == KIND_LINE) w.lines.push_back(slot);
        if (e.kind == KIND_DOT) w.dots.push_back(slot);
        if (e.kind == KIND_TEXT) w.texts.push_back(slot);
    }
    for (int index : pg.instances) {
        const design::Instance& in = design.instances[index];
        if (in.is_ground) w.grounds.push_back(index);
        if (in.is_connector) w.connectors.push_back(index);
    }
    // The view places the instances' pins in the page's order.
    for (const design::ViewPin& p : view.pins)
        w.pins.push_back({p.pin, p.instance, design.pins[p.pin].placed,
                          design.instances[p.instance].is_connector, p.outer});

    std::vector<Box> boxes;
    for (std::size_t i = 0; i < w.lines.size(); ++i) boxes.push_back(box_of(w.line(i)));
    w.line_grid = Grid(boxes);
    boxes.clear();
    for (const PagePin& p : w.pins) boxes.push_back(box_of(p.placed));
    w.pin_grid = Grid(boxes);
    boxes.clear();
    for (int slot : w.dots)
        boxes.push_back(point_box(pg.elements[slot].xu, pg.elements[slot].yu, 0));
    w.dot_grid = Grid(boxes);

    const int n_lines = static_cast<int>(w.lines.size());
    const int n_pins = static_cast<int>(w.pins.size());
    UnionFind uf(n_lines + n_pins);

    std::vector<int> near;  // what a query found
    // Lines that touch end to end, overlap or end on a parallel line.
    for (int i = 0; i < n_lines; ++i) {
        const Segment a = w.line(i);
        w.line_grid.query(widened(box_of(a), TOUCH_TOL), near);
        for (int j : near) {
            if (j <= i) continue;
            const Segment b = w.line(j);
            if (lines_touch(b, a) || lines_touch(a, b)) uf.join(i, j);
        }
    }
    // Junction dots: from a line the dot lies on, the first perpendicular
    // line through the dot (in slot order, as the follower scans).
    for (int slot : w.dots) {
        const int px = pg.elements[slot].xu, py = pg.elements[slot].yu;
        w.line_grid.query(point_box(px, py, TOUCH_TOL), near);
        for (int i : near) {
            const Segment s = w.line(i);
            if (!dot_in_reach(px, py, s)) continue;
            for (int k : near) {
                if (!dot_leads_to(px, py, s, w.line(k))) continue;
                if (k != i) uf.join(i, k);
                break;
            }
        }
    }
    // Pins: a line ending on a pin, a pin whose segment touches a line as
    // the follower starts from it, and pins touching each other. Pins drawn
    // alike (the same segment, both of connectors or both of parts) make the
    // same joins, so each such stack is judged once, by its first pin: one
    // join of the stack joins all its pins (each of them makes it), and a
    // stack of part pins on a pin that reaches itself is one group.
    std::vector<int> stack_of(n_pins);
    std::vector<int> stack_first;  // per stack, its first pin
    {
        std::map<std::tuple<int, int, int, int, bool>, int> stacks;
        for (int p = 0; p < n_pins; ++p) {
            const Segment& ps = w.pins[p].placed;
            const auto [it, fresh] = stacks.try_emplace(
                {ps.xu, ps.yu, ps.xv, ps.yv, w.pins[p].connector}, static_cast<int>(stacks.size()));
            if (fresh) stack_first.push_back(p);
            stack_of[p] = it->second;
        }
    }
    const int n_stacks = static_cast<int>(stack_first.size());
    std::vector<int> stack_size(n_stacks, 0);
    for (int p = 0; p < n_pins; ++p) ++stack_size[stack_of[p]];
    boxes.clear();
    for (int p : stack_first) boxes.push_back(box_of(w.pins[p].placed));
    const Grid stack_grid(boxes);
    std::vector<char> stack_joined(n_stacks, 0);
    for (int k = 0; k < n_stacks; ++k) {
        const int p = stack_first[k];
        const Segment& ps = w.pins[p].placed;
        const Box reach = widened(box_of(ps), TOUCH_TOL);
        w.line_grid.query(reach, near);
        for (int i : near) {
            const Segment s = w.line(i);
            const bool reached =
                !w.pins[p].connector && (end_on_pin(s.xu, s.yu, ps) || end_on_pin(s.xv, s.yv, ps));
            if (reached || lines_touch(s, ps)) {
                uf.join(n_lines + p, i);
                stack_joined[k] = 1;
            }
        }
        stack_grid.query(reach, near);
        for (int other : near) {
            const int q = stack_first[other];
            if (w.pins[q].connector || (other == k && stack_size[k] < 2)) continue;
            if (end_on_pin(ps.xu, ps.yu, w.pins[q].placed) ||
                end_on_pin(ps.xv, ps.yv, w.pins[q].placed)) {
                uf.join(n_lines + p, n_lines + q);
                stack_joined[k] = stack_joined[other] = 1;
            }
        }
    }
    for (int p = 0; p < n_pins; ++p)
        if (stack_joined[stack_of[p]]) uf.join(n_lines + p, n_lines + stack_first[stack_of[p]]);

    std::vector<int> number(n_lines + n_pins, -1);
    auto group_of = [&](int node) {
        const int root = uf.find(node);
        if (number[root] < 0) {
            number[root] = w.group_count++;
            w.group_has_pin.push_back(0);
        }
        return number[root];
    };
    for (int i = 0; i < n_lines; ++i) w.line_group.push_back(group_of(i));
    for (int p = 0; p < n_pins; ++p) {
        const int g = group_of(n_lines + p);
        w.pin_group.push_back(g);
        w.group_has_pin[g] = 1;
    }
    return w;
}

}  // namespace pavo::checks
