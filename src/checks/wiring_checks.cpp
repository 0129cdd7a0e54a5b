// SPDX-License-Identifier: MIT
// Wire ends and junction dots, judged with the follower's own rules: a wire
// end is joined when it lies within 3 of another line's end, on a parallel
// line, on a pin, or on a perpendicular line through a junction dot.
#include <algorithm>
#include <set>
#include <utility>

#include "checks/checks.h"
#include "checks/codes.h"
#include "checks/joining_rules.h"
#include "design/page_view.h"
#include "model/strings.h"

namespace pavo::checks {

namespace {

// What a page offers a line end besides other lines: pins, ground anchors,
// connector probes and labels.
struct EndContext {
    const PageWiring& w;
    std::vector<char> line_named;   // per line: a text, ground symbol or connector names it
    // One buffer serves all the queries of check_end, and each query empties it. Whatever is
    // needed from a result must be copied out before the next query, as t_line is.
    mutable std::vector<int> near;  // what the last query found

    // Marks the lines that have a name from any of three sources: texts, ground symbols and
    // connector probes. check_end consults the marks last, to keep quiet about an open end on a
    // named line.
    explicit EndContext(const PageWiring& wiring) : w(wiring), line_named(wiring.lines.size(), 0) {
        for (int slot : w.texts)
            for (int i : lines_named_by(w, slot)) line_named[i] = 1;
        const design::Design& d = *w.design;
        auto mark = [&](int x, int y) {
            for (int i : w.line_grid.query(
                     {x - ACROSS_TOL, y - ACROSS_TOL, x + ACROSS_TOL, y + ACROSS_TOL}))
                if (names_segment(x, y, w.line(i))) line_named[i] = 1;
        };
        for (int g : w.grounds) mark(d.instances[g].x, d.instances[g].y);
        // A connector is fastened by its probes left and right of its origin.
        for (int c : w.connectors) {
            mark(d.instances[c].x - 2, d.instances[c].y);
            mark(d.instances[c].x + 20, d.instances[c].y);
        }
    }

    bool on_ground(int x, int y) const {
        for (int g : w.grounds)
            if (within(x, y, w.design->instances[g].x, w.design->instances[g].y, TOUCH_TOL))
                return true;
        return false;
    }
};

struct EndFindings {
    std::vector<design::Finding> out;
    std::set<std::pair<int, int>> near_pairs;  // line slots already reported as a near miss
};

// Judges one end of line i and adds at most one finding. The tests run from joined to loose: a
// line of the same group, a pin or a ground at the end settles it without a finding; then come a
// touching line of another group, a near miss, and last an end that meets nothing. Each step
// relies on the earlier ones having returned.
void check_end(const EndContext& c, int i, int x, int y, EndFindings& found) {
    const PageWiring& w = c.w;
    const design::Design& d = *w.design;
    const int group = w.line_group[i];
    const int slot = w.lines[i];
    // Another line at this end.
    int t_line = -1;
    w.line_grid.query({x - TOUCH_TOL, y - TOUCH_TOL, x + TOUCH_TOL, y + TOUCH_TOL}, c.near);
    for (int j : c.near) {
        if (j == i) continue;
        if (distance_to_box(x, y, box_of(w.line(j))) > TOUCH_TOL) continue;
        // Sharing a group means that the two are already connected, so even one such line clears
        // the end, whatever other lines touch it.
        if (w.line_group[j] == group) return;  // joined
        // Only the first foreign line is kept, and since queries return ascending indices, that is
        // the lowest one. It is not reported yet, because a later line, a pin or a ground may
        // still clear the end.
        if (t_line < 0) t_line = j;
    }
    w.pin_grid.query({x - TOUCH_TOL, y - TOUCH_TOL, x + TOUCH_TOL, y + TOUCH_TOL}, c.near);
    for (int p : c.near)
        if (end_on_pin(x, y, w.pins[p].placed)) return;
    if (c.on_ground(x, y)) return;

    if (t_line >= 0) {
        // If neither group has a pin, the contact affects no part and is passed over, as with the
        // line near misses below.
        if (!w.group_has_pin[group] && !w.group_has_pin[w.line_group[t_line]]) return;
        bool dot_here = false;
        w.dot_grid.query({x - TOUCH_TOL, y - TOUCH_TOL, x + TOUCH_TOL, y + TOUCH_TOL}, c.near);
        // A dot within the tolerance evidently did not join the two, as their groups differ. It
        // changes only the advice in the message, not the code of the finding.
        for (int k : c.near)
            if (within(x, y, w.element(w.dots[k]).xu, w.element(w.dots[k]).yu, TOUCH_TOL))
                dot_here = true;
        design::Finding f = make_finding(
            DOTLESS_T, w.page, x, y,
            dot_here ? "this wire end meets the middle of another wire and the junction dot "
                       "there does not join them, so the two stay apart: move the dot onto "
                       "the crossing point, or end the wire elsewhere if they are separate"
                     : "this wire end meets the middle of another wire without a junction "
                       "dot, so the two stay apart: add a dot if they should join");
        f.slots = {slot, w.lines[t_line]};
        found.out.push_back(std::move(f));
        return;
    }

    // The nearest line or pin of another group a little beyond the tolerance.
    int best = NEAR_MISS + 1, best_line = -1, best_pin = -1;
    const Box reach{x - NEAR_MISS, y - NEAR_MISS, x + NEAR_MISS, y + NEAR_MISS};
    w.pin_grid.query(reach, c.near);
    for (int p : c.near) {
        if (w.pin_group[p] == group || pin_is_slanted(w.pins[p].placed)) continue;
        const int dist = distance_to_box(x, y, box_of(w.pins[p].placed));
        if (dist < best) best = dist, best_pin = p;
    }
    w.line_grid.query(reach, c.near);
    for (int j : c.near) {
        if (j == i || w.line_group[j] == group) continue;
        const int dist = distance_to_box(x, y, box_of(w.line(j)));
        // A line replaces a pin only when it is strictly nearer: with both at distance 5, the pin
        // stays and is the one reported.
        if (dist < best) best = dist, best_line = j, best_pin = -1;
    }
    if (best_pin >= 0) {
        const design::Pin& pin = d.pins[w.pins[best_pin].pin];
        const design::Instance& in = d.instances[pin.instance];
        const std::string who =
            in.is_connector ? "the off-page connector" : "pin " + in.designator + "-" + pin.item;
        design::Finding f = make_finding(
            NEAR_MISS_PIN, w.page, x, y,
            "this wire end stops " + std::to_string(best) + " units from " + who +
                ", beyond the 3 units that join a wire to a pin: extend the wire onto the pin");
        f.slots = {slot};
        f.pins = {w.pins[best_pin].pin};
        f.instances = {pin.instance};
        found.out.push_back(std::move(f));
        return;
    }
    if (best_line >= 0) {
        if (!w.group_has_pin[group] && !w.group_has_pin[w.line_group[best_line]]) return;
        // The smaller slot goes first, so wires 12 and 7 give the pair (7, 12) from either side.
        // Two wires whose ends both fall short of each other are thus reported once, and the
        // repeat returns without becoming a dangling end.
        const std::pair<int, int> key{std::min(slot, w.lines[best_line]),
                                      std::max(slot, w.lines[best_line])};
        if (!found.near_pairs.insert(key).second) return;
        design::Finding f = make_finding(
            NEAR_MISS_LINE, w.page, x, y,
            "this wire end stops " + std::to_string(best) +
                " units from another wire, beyond the 3 units that join wires: draw the "
                "two to meet, or move them apart if they are separate");
        f.slots = {slot, w.lines[best_line]};
        found.out.push_back(std::move(f));
        return;
    }
    // The group must have a pin for the loose end to matter. The name, in contrast, is looked up
    // for this very line: a label on another line of the group does not silence it.
    if (!w.group_has_pin[group] || c.line_named[i]) return;
    // On the page a run ended on, parts the trace did not reach have no pins
    // yet: an end that seems loose may well be on one.
    if (!w.design->pages[w.page].complete) return;
    design::Finding f = make_finding(DANGLING_END, w.page, x, y,
                                     "this wire end touches no wire, pin or label: finish "
                                     "the wire or remove the loose piece");
    f.slots = {slot};
    found.out.push_back(std::move(f));
}

// Counts the arms that leave the dot and reports it when there are fewer than three. A wire that
// ends here is one arm and a wire that passes through is two, so a through wire with one branch
// gives 3 and passes, while a plain corner of two ends gives 2 and is reported.
void check_dot(const PageWiring& w, int k, std::vector<design::Finding>& out) {
    const Element& dot = w.element(w.dots[k]);
    const int x = dot.xu, y = dot.yu;
    int arms = 0;
    std::vector<Segment> lines_here;
    for (int i : w.line_grid.query({x - TOUCH_TOL, y - TOUCH_TOL, x + TOUCH_TOL, y + TOUCH_TOL})) {
        const Segment s = w.line(i);
        if (distance_to_box(x, y, box_of(s)) > TOUCH_TOL) continue;
        lines_here.push_back(s);
        const int ends = within(x, y, s.xu, s.yu, TOUCH_TOL) + within(x, y, s.xv, s.yv, TOUCH_TOL);
        // With no end near the dot the line runs through it and leaves on both sides. A line so
        // short that both its ends lie within the tolerance also counts as two.
        arms += ends > 0 ? ends : 2;
    }
    // A pin at the dot counts unless the run laid a line along it already.
    for (int p : w.pin_grid.query({x - TOUCH_TOL, y - TOUCH_TOL, x + TOUCH_TOL, y + TOUCH_TOL})) {
        const Segment& s = w.pins[p].placed;
        if (!end_on_pin(x, y, s)) continue;
        // The line laid along a pin may run either way, so the pin is looked for in both
        // directions; otherwise the same arm would be counted twice.
        const Segment r{s.xv, s.yv, s.xu, s.yu};
        if (std::find(lines_here.begin(), lines_here.end(), s) != lines_here.end() ||
            std::find(lines_here.begin(), lines_here.end(), r) != lines_here.end())
            continue;
        const int ends = within(x, y, s.xu, s.yu, TOUCH_TOL) + within(x, y, s.xv, s.yv, TOUCH_TOL);
        arms += ends > 0 ? ends : 2;
    }
    // A ground symbol at the dot is one more arm, so two wire ends and a ground make a full
    // junction.
    for (int g : w.grounds)
        if (within(x, y, w.design->instances[g].x, w.design->instances[g].y, TOUCH_TOL)) ++arms;
    if (arms >= 3) return;
    design::Finding f =
        arms == 0 ? make_finding(DOT_NO_LINE, w.page, x, y,
                                 "this junction dot lies on no line or pin: remove it, or "
                                 "draw the junction it was meant for")
                  : make_finding(DOT_FEW_ENDS, w.page, x, y,
                                 "this junction dot joins only " + std::to_string(arms) +
                                     " line ends, so no branch meets here: check for a "
                                     "missing or short branch wire, or remove the dot");
    f.slots = {w.dots[k]};
    out.push_back(std::move(f));
}

// A pin whose outer end lies on a wire's middle reaches it only through a
// junction dot there (the run then lays a line along the pin).
void check_pin_end(const PageWiring& w, int p, const std::vector<char>& group_has_line,
                   std::vector<design::Finding>& out) {
    const PagePin& pin = w.pins[p];
    // A pin whose group holds a line is already connected, so a wire under its end is no fault.
    // Connector pins and slanted pins are not judged here.
    if (pin.connector || pin_is_slanted(pin.placed) || group_has_line[w.pin_group[p]]) return;
    const Point end = pin.outer;
    // The first line that really touches the pin's end is reported and the search stops, so a pin
    // gets at most one finding.
    for (int j : w.line_grid.query(
             {end.x - TOUCH_TOL, end.y - TOUCH_TOL, end.x + TOUCH_TOL, end.y + TOUCH_TOL})) {
        if (distance_to_box(end.x, end.y, box_of(w.line(j))) > TOUCH_TOL) continue;
        const design::Pin& dp = w.design->pins[pin.pin];
        design::Finding f =
            make_finding(DOTLESS_T, w.page, end.x, end.y,
                         "pin " + w.design->instances[pin.instance].designator + "-" + dp.item +
                             " ends on the middle of a wire without a junction dot, so the two "
                             "stay apart: add a dot at the pin's end if they should join");
        f.slots = {w.lines[j]};
        f.pins = {pin.pin};
        f.instances = {pin.instance};
        out.push_back(std::move(f));
        return;
    }
}

}  // namespace

std::vector<design::Finding> check_page_wiring(const PageWiring& w) {
    EndContext context(w);
    EndFindings found;
    // Both ends of each line are judged on their own, but they share one EndFindings, because the
    // pairs already reported must hold for the whole page.
    for (int i = 0; i < static_cast<int>(w.lines.size()); ++i) {
        const Segment s = w.line(i);
        check_end(context, i, s.xu, s.yu, found);
        check_end(context, i, s.xv, s.yv, found);
    }
    // Must be complete before the pins are checked: each group with at least one line is marked,
    // and a pin in an unmarked group has no wire.
    std::vector<char> group_has_line(w.group_count, 0);
    for (int g : w.line_group) group_has_line[g] = 1;
    for (int p = 0; p < static_cast<int>(w.pins.size()); ++p)
        check_pin_end(w, p, group_has_line, found.out);
    for (int k = 0; k < static_cast<int>(w.dots.size()); ++k) check_dot(w, k, found.out);
    // The move is spelled out because found.out is a member of a local object, which a plain
    // return would copy.
    return std::move(found.out);
}

}  // namespace pavo::checks
