// SPDX-License-Identifier: MIT
#include "export/schematic_wiring.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "design/page_view.h"
#include "model/geometry.h"
#include "model/part_body.h"

namespace pavo::wiring {

std::string at_text(Spot p) {
    std::string text = "(";
    text += std::to_string(p.x);
    text += ',';
    text += std::to_string(p.y);
    text += ')';
    return text;
}

std::string one_line(const std::string& text) {
    std::string s;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        s += (u < 32 || u == 127) ? ' ' : c;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.empty()) s = "?";
    return s;
}

PinEnds pin_ends(const Element& pin, const std::vector<Element>& drawing) {
    const Spot a{pin.xu, pin.yu}, b{pin.xv, pin.yv};
    if (outer_is_second(a.x, a.y, b.x, b.y, drawing_middle(drawing))) return {b, a};
    return {a, b};
}

Spot place_spot(int x, int y, Spot lib, int orientation) {
    const int a = lib.x + LIB_ORIGIN_X, b = lib.y + LIB_ORIGIN_Y;
    switch (orientation & 3) {
        case 0:
            return {x + a, y + b};
        case 1:
            return {x - b, y + a};
        case 2:
            return {x - a, y - b};
        default:
            return {x + b, y - a};
    }
}

namespace {

// Attempts to separate what the editor would join and PAVO keeps apart.
constexpr int MAX_ROUNDS = 6;

int sgn(int v) {
    return (v > 0) - (v < 0);
}

// The most frequent of the names, the first seen on a tie; "" for none.
std::string_view most_common(const std::vector<std::string_view>& names) {
    // A group mostly has one or two: they are counted without a table.
    constexpr std::size_t FEW = 16;
    std::unordered_map<std::string_view, int> counts;
    if (names.size() > FEW)
        for (std::string_view n : names) ++counts[n];
    std::string_view best;
    int best_count = 0;
    for (std::string_view n : names) {
        const int c = names.size() > FEW
                          ? counts[n]
                          : static_cast<int>(std::count(names.begin(), names.end(), n));
        if (c > best_count) {
            best = n;
            best_count = c;
        }
    }
    return best;
}

bool near_spot(Spot p, Spot q, int tol) {
    return std::abs(p.x - q.x) <= tol && std::abs(p.y - q.y) <= tol;
}

Spot& end_of(Wire& w, int e) {
    return e == 0 ? w.a : w.b;
}
Spot end_of(const Wire& w, int e) {
    return e == 0 ? w.a : w.b;
}

struct Groups {
    std::vector<int> parent;
    explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    void unite(int a, int b) { parent[find(a)] = find(b); }
};

struct SpotHash {
    std::size_t operator()(Spot p) const {
        return std::hash<long long>{}(static_cast<long long>(p.x) << 32 ^
                                      static_cast<unsigned>(p.y));
    }
};

// Sorts and keeps each once.
void sort_unique(std::vector<int>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// What a short wire added at a pin must keep clear of: the wires (their ends
// and middles) and the pins' active ends, kept up to date as wires are added.
class Clearance {
  public:
    Clearance(WireIndex& wires, const std::vector<PagePin>& pins) : wires_(wires) {
        for (std::size_t k = 0; k < pins.size(); ++k) pins_[pins[k].active].push_back(int(k));
    }
    void wire_added(int i) { wires_.add(i); }

    // Would a new wire from a (pin skip_pin's end) straight to b join
    // anything besides what lies at a? b lies on a row or column through a.
    bool path_clear(Spot a, Spot b, int skip_pin) const {
        if (wires_.any_end_at(b) || wires_.any_holding(b) || other_pin_at(b, skip_pin))
            return false;
        const Spot step{sgn(b.x - a.x), sgn(b.y - a.y)};
        for (Spot q{a.x + step.x, a.y + step.y}; !(q == b); q = {q.x + step.x, q.y + step.y})
            if (wires_.any_end_at(q) || other_pin_at(q, skip_pin)) return false;
        return true;
    }

  private:
    bool other_pin_at(Spot p, int skip_pin) const {
        auto it = pins_.find(p);
        if (it == pins_.end()) return false;
        return it->second.size() > 1 || it->second.front() != skip_pin;
    }

    WireIndex& wires_;
    std::unordered_map<Spot, std::vector<int>, SpotHash> pins_;
};

class PageConverter {
  public:
    PageConverter(const design::Design& d, const design::PageView& view,
                  const std::vector<PagePin>& pins, const LineNets& line_nets, const Target& target)
        : d_(d),
          view_(view),
          page_(d.pages[view.page]),
          page_index_(view.page),
          pins_(pins),
          line_nets_(line_nets),
          t_(target) {}

    PageWiring run() {
        collect_votes();
        load_wires();
        index_.emplace(wires_);
        join_at_dots();
        snap_ends();
        bridge_parallels();
        part_dotless_tees();
        route_pins();
        trim_pin_lines();
        Grouping grouping = separate();
        if (carry_names(grouping)) grouping = grouped();
        name_groups(grouping);
        report_leftovers(grouping);
        out_.wires = std::move(wires_);
        out_.groups = std::move(grouping.g);
        return std::move(out_);
    }

  private:
    void change(Spot at, const std::string& what) { out_.changes.push_back({at, what}); }

    std::string pin_name(const PagePin& p) const {
        const design::Pin& pin = d_.pins[p.pin];
        return d_.instances[p.instance].designator + "-" + pin.item;
    }

    void collect_votes() {
        if (page_index_ < 0 || page_index_ >= static_cast<int>(line_nets_.size())) return;
        for (const auto& [slot, net] : line_nets_[page_index_])
            votes_[slot].push_back(d_.nets[net].name);
    }

    std::string_view vote_of(const Wire& w) const {
        auto it = votes_.find(w.origin);
        return it == votes_.end() || it->second.empty() ? std::string_view() : it->second.front();
    }
    bool vote_allows(const Wire& w, const std::string& key) const {
        auto it = votes_.find(w.origin);
        if (it == votes_.end() || it->second.empty()) return true;
        return std::find(it->second.begin(), it->second.end(), key) != it->second.end();
    }

    void load_wires() {
        const std::vector<Element>& el = page_.elements;
        std::map<std::pair<Spot, Spot>, std::size_t> pin_at;  // placed ends -> first pin
        for (std::size_t k = 0; k < pins_.size(); ++k) {
            const Segment& ps = d_.pins[pins_[k].pin].placed;
            pin_at.try_emplace({Spot{ps.xu, ps.yu}, Spot{ps.xv, ps.yv}}, k);
        }
        for (std::size_t s = 1; s < el.size(); ++s) {
            const Element& e = el[s];
            if (e.kind == KIND_DOT) page_dots_.push_back({e.xu, e.yu});
            if (e.kind != KIND_LINE) continue;
            Wire w{{e.xu, e.yu}, {e.xv, e.yv}, static_cast<int>(s), {}};
            const int dx = std::abs(w.a.x - w.b.x), dy = std::abs(w.a.y - w.b.y);
            if (dx == 0 && dy == 0) {
                change(w.a, "a line of no length is left out");
                continue;
            }
            if (dy > 0 && dy < TOUCH_TOL && dx >= TOUCH_TOL) {
                w.b.y = w.a.y;
                change(w.b, "line end moved by " + std::to_string(dy) +
                                " to make the line horizontal, as PAVO takes it");
            } else if (dx > 0 && dx < TOUCH_TOL && dy >= TOUCH_TOL) {
                w.b.x = w.a.x;
                change(w.b, "line end moved by " + std::to_string(dx) +
                                " to make the line vertical, as PAVO takes it");
            }
            // A line the run laid along a pin: the first pin it lies along.
            std::size_t first = pins_.size();
            if (view_.pin_line(w.origin))
                for (const auto& ends : {std::pair{w.a, w.b}, std::pair{w.b, w.a}})
                    if (auto it = pin_at.find(ends); it != pin_at.end())
                        first = std::min(first, it->second);
            if (first < pins_.size()) pin_line_[w.origin] = pins_[first].active;
            wires_.push_back(w);
        }
        dots_ = page_dots_;
        std::sort(dots_.begin(), dots_.end());
    }

    // PAVO lays a line along a pin that a junction dot touches; in the editor the
    // part of it beyond the last wire joined to it would only dangle. Only the
    // wires the index finds on it are looked at; a trimmed wire is taken in
    // again where it ends now, and the wires left out go at the end.
    void trim_pin_lines() {
        WireIndex& index = *index_;
        std::vector<char> gone(wires_.size(), 0);
        std::vector<int> near;
        auto take = [&](int j) { near.push_back(j); };
        for (std::size_t i = 0; i < wires_.size(); ++i) {
            auto it = pin_line_.find(wires_[i].origin);
            if (it == pin_line_.end()) continue;
            Wire& w = wires_[i];
            const Spot act = it->second;
            if (!(w.a == act) && !(w.b == act)) continue;
            if (w.b == act) std::swap(w.a, w.b);
            // The farthest point along it where another wire meets it.
            Spot far = act;
            auto dist = [&](Spot p) { return std::abs(p.x - act.x) + std::abs(p.y - act.y); };
            near.clear();
            index.ends_inside(w, take);
            index.each_end_at(w.b, take);
            index.holding(w.b, take);
            sort_unique(near);
            for (int j : near) {
                if (j == static_cast<int>(i) || gone[j]) continue;
                const Wire& o = wires_[j];
                for (int e = 0; e < 2; ++e) {
                    const Spot p = end_of(o, e);
                    if ((p == w.b || interior(w, p)) && dist(p) > dist(far)) far = p;
                }
                if (interior(o, w.b) && dist(w.b) > dist(far)) far = w.b;
            }
            if (far == w.b) continue;
            if (far == act) {
                gone[i] = 1;
                continue;
            }
            w.b = far;
            index.add(static_cast<int>(i));
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < wires_.size(); ++i)
            if (!gone[i]) wires_[kept++] = std::move(wires_[i]);
        if (kept == wires_.size()) return;
        wires_.resize(kept);
        index_.emplace(wires_);  // the wires are numbered anew
    }

    // Is a junction dot within reach of p? (The dots are sorted.)
    bool dot_near(Spot p) const {
        for (auto it = std::lower_bound(dots_.begin(), dots_.end(), Spot{p.x - TOUCH_TOL, INT_MIN});
             it != dots_.end() && it->x <= p.x + TOUCH_TOL; ++it)
            if (near_spot(*it, p, TOUCH_TOL)) return true;
        return false;
    }

    // A junction dot joins a horizontal and a vertical line that pass it:
    // The editors join lines only at ends, so both are cut at the crossing.
    // For each dot, the first horizontal and the first vertical wire within
    // reach, of those on the rows and columns near it.
    void join_at_dots() {
        WireIndex& index = *index_;
        for (Spot dot : page_dots_) {
            int h = INT_MAX, v = INT_MAX;
            for (int off = -TOUCH_TOL; off <= TOUCH_TOL; ++off) {
                index.each_on_row(dot.y + off, [&](int i) {
                    const Wire& w = wires_[i];
                    if (i < h && horizontal(w) && std::abs(dot.y - w.a.y) <= TOUCH_TOL &&
                        dot.x >= std::min(w.a.x, w.b.x) - TOUCH_TOL &&
                        dot.x <= std::max(w.a.x, w.b.x) + TOUCH_TOL)
                        h = i;
                });
                index.each_on_column(dot.x + off, [&](int i) {
                    const Wire& w = wires_[i];
                    if (i < v && vertical(w) && std::abs(dot.x - w.a.x) <= TOUCH_TOL &&
                        dot.y >= std::min(w.a.y, w.b.y) - TOUCH_TOL &&
                        dot.y <= std::max(w.a.y, w.b.y) + TOUCH_TOL)
                        v = i;
                });
            }
            if (h == INT_MAX || v == INT_MAX) continue;
            const Spot x{wires_[v].a.x, wires_[h].a.y};
            const bool crossing = interior(wires_[h], x) && interior(wires_[v], x);
            // The ends move along their own row or column, and the cut
            // pieces lie on it.
            const std::size_t before = wires_.size();
            const Wire old_h = wires_[h], old_v = wires_[v];
            meet_at(h, x, dot, crossing);
            meet_at(v, x, dot, false);
            if (!(wires_[h].a == old_h.a) || !(wires_[h].b == old_h.b)) index.add(h);
            if (!(wires_[v].a == old_v.a) || !(wires_[v].b == old_v.b)) index.add(v);
            for (std::size_t i = before; i < wires_.size(); ++i) index.add(static_cast<int>(i));
        }
    }

    // Makes wire i reach x with an end: cut it there, or move its nearer end.
    void meet_at(int i, Spot x, Spot dot, bool cut) {
        Wire& w = wires_[i];
        if (w.a == x || w.b == x) return;
        if (interior(w, x)) {
            if (!cut) return;  // the other line ends here: the editor joins that
            Wire rest = w;
            w.b = x;
            rest.a = x;
            wires_.push_back(rest);
            change(x, t_.wire + " cut at the junction dot " + at_text(dot) + ": " + t_.tool +
                          " joins a crossing only at " + t_.wire + " ends");
            return;
        }
        const int e = near_spot(w.a, x, TOUCH_TOL) ? 0 : 1;
        Spot& end = end_of(w, e);
        if (!near_spot(end, x, TOUCH_TOL)) return;
        const Spot old = end;
        end = x;
        change(old, t_.wire + " end moved to " + at_text(x) + " onto the junction dot's crossing");
    }

    int ends_at(Spot p) const {
        int n = 0;
        for (const Wire& w : wires_) n += (w.a == p) + (w.b == p);
        return n;
    }

    void add_bridge(Spot from, Spot to, const std::string& why) {
        if (!bridged_.insert({std::min(from, to), std::max(from, to)}).second) return;
        wires_.push_back({from, to, 0, {}});
        change(from, "short " + t_.wire + " added to " + at_text(to) + ": " + why);
    }

    // PAVO joins line ends up to 3 apart; the editors only ends that coincide.
    // The pairs are tried in the order of a scan of every pair (wires i < j,
    // then their ends), each with the ends where earlier snaps left them, but
    // only the wires with an end near one of wire i's are looked at.
    void snap_ends() {
        const int n = static_cast<int>(wires_.size());  // the short nets added here are not snapped
        // The ends by cell of TOUCH_TOL + 1 units as they were, and those moved since.
        auto cell = [](Spot p) {
            return (static_cast<long long>(p.x >> 2) << 32) ^ static_cast<unsigned>(p.y >> 2);
        };
        static_assert(TOUCH_TOL + 1 == 4, "cells of 4 units");
        std::vector<std::pair<long long, int>> cells;  // (cell, wire * 2 + end)
        for (int i = 0; i < n; ++i)
            for (int e = 0; e < 2; ++e) cells.push_back({cell(end_of(wires_[i], e)), i * 2 + e});
        std::sort(cells.begin(), cells.end());
        // The ends moved since, by the cell they were moved to (wire * 2 + end).
        std::unordered_map<long long, std::vector<int>> moved;
        // The wires past `after` with an end that may lie near wire i's,
        // sorted: those with an end in a cell by one of i's, as they were or
        // moved there.
        std::vector<int> near;
        auto near_wires = [&](int i, int after) {
            near.clear();
            auto take = [&](int end) {
                if (end / 2 > after) near.push_back(end / 2);
            };
            // The cells of a column from one row above to one below are
            // one run of numbers, but where the rows' numbers wrap round.
            auto take_cells = [&](long long from, long long to) {
                for (auto it = std::lower_bound(cells.begin(), cells.end(),
                                                std::pair<long long, int>{from, INT_MIN});
                     it != cells.end() && it->first <= to; ++it)
                    take(it->second);
            };
            for (Spot p : {wires_[i].a, wires_[i].b})
                for (int dx = -1; dx <= 1; ++dx) {
                    const long long above = cell({p.x + dx * 4, p.y - 4}),
                                    below = cell({p.x + dx * 4, p.y + 4});
                    if (above < below)
                        take_cells(above, below);
                    else
                        for (int dy = -1; dy <= 1; ++dy) {
                            const long long c = cell({p.x + dx * 4, p.y + dy * 4});
                            take_cells(c, c);
                        }
                    for (int dy = -1; dy <= 1 && !moved.empty(); ++dy)
                        if (auto it = moved.find(cell({p.x + dx * 4, p.y + dy * 4}));
                            it != moved.end())
                            for (int end : it->second) take(end);
                }
            sort_unique(near);
        };
        auto end_near = [&](int i, int j) {
            for (int ei = 0; ei < 2; ++ei)
                for (int ej = 0; ej < 2; ++ej)
                    if (near_spot(end_of(wires_[i], ei), end_of(wires_[j], ej), TOUCH_TOL))
                        return true;
            return false;
        };
        for (int i = 0; i < n; ++i) {
            near_wires(i, i);
            for (std::size_t k = 0; k < near.size(); ++k) {
                const int j = near[k];
                if (!end_near(i, j)) continue;
                const Spot a = wires_[i].a, b = wires_[i].b;
                for (int ei = 0; ei < 2; ++ei)
                    for (int ej = 0; ej < 2; ++ej) {
                        Spot p = end_of(wires_[i], ei), q = end_of(wires_[j], ej);
                        if (p == q || !near_spot(p, q, TOUCH_TOL)) continue;
                        snap_pair(i, ei, j, ej);
                        if (!(end_of(wires_[i], ei) == p))
                            moved[cell(end_of(wires_[i], ei))].push_back(i * 2 + ei);
                        if (!(end_of(wires_[j], ej) == q))
                            moved[cell(end_of(wires_[j], ej))].push_back(j * 2 + ej);
                    }
                // Wire i's ends moved: the wires near them now.
                if (!(wires_[i].a == a) || !(wires_[i].b == b)) {
                    near_wires(i, j);
                    k = static_cast<std::size_t>(-1);
                }
            }
        }
        std::vector<int> changed;  // the wires moved, and the short ones added
        for (const auto& [c, ends] : moved)
            for (int end : ends) changed.push_back(end / 2);
        sort_unique(changed);
        for (int i : changed) index_->add(i);
        for (std::size_t i = n; i < wires_.size(); ++i) index_->add(static_cast<int>(i));
    }

    bool movable(int i, int e, Spot to) const {
        const Wire& w = wires_[i];
        Spot from = end_of(w, e), other = end_of(w, 1 - e);
        if (ends_at(from) != 1 || to == other) return false;
        Wire moved = w;
        end_of(moved, e) = to;
        // Stays as straight as it was and does not turn round.
        if (orthogonal(w) && !orthogonal(moved)) return false;
        return sgn(to.x - other.x) == sgn(from.x - other.x) &&
               sgn(to.y - other.y) == sgn(from.y - other.y);
    }

    void snap_pair(int i, int ei, int j, int ej) {
        const Spot p = end_of(wires_[i], ei), q = end_of(wires_[j], ej);
        const std::string why =
            "PAVO joins line ends up to 3 apart, " + t_.tool + " only ends that meet";
        Spot target = p;
        if (horizontal(wires_[i]) && vertical(wires_[j])) target = {q.x, p.y};
        if (vertical(wires_[i]) && horizontal(wires_[j])) target = {p.x, q.y};
        if (movable(i, ei, target) || target == p) {
            if (target == q || movable(j, ej, target)) {
                if (!(target == p)) end_of(wires_[i], ei) = target;
                if (!(target == q)) end_of(wires_[j], ej) = target;
                change(q, t_.wire + " ends " + at_text(p) + " and " + at_text(q) +
                              " moved together at " + at_text(target) + ": " + why);
                return;
            }
        }
        add_bridge(q, p, why);
    }

    // A line ending beside a parallel one (PAVO joins it) gets a short net
    // across onto it.
    void bridge_parallels() {
        const std::size_t n = wires_.size();
        const WireIndex& index = *index_;  // of the first n: the bridges are taken in after
        std::vector<int> near;
        auto take = [&](int j) { near.push_back(j); };
        for (std::size_t i = 0; i < n; ++i) {
            const Wire u{wires_[i].a, wires_[i].b, wires_[i].origin, {}};  // bridges are added
            // Only the parallel wires within reach can end beside it.
            near.clear();
            for (int off = -TOUCH_TOL; off <= TOUCH_TOL; ++off) {
                if (horizontal(u)) index.each_on_row(u.a.y + off, take);
                if (vertical(u)) index.each_on_column(u.a.x + off, take);
            }
            sort_unique(near);
            for (int wire : near) {
                const std::size_t j = static_cast<std::size_t>(wire);
                if (i == j) continue;
                for (int e = 0; e < 2; ++e) {
                    const Spot p = end_of(wires_[j], e);
                    Spot onto;
                    if (horizontal(u) && horizontal(wires_[j])) {
                        onto = {p.x, u.a.y};
                    } else if (vertical(u) && vertical(wires_[j])) {
                        onto = {u.a.x, p.y};
                    } else {
                        continue;
                    }
                    if (onto == p || !near_spot(p, onto, TOUCH_TOL) || !interior(u, onto)) continue;
                    if (near_spot(p, u.a, TOUCH_TOL) || near_spot(p, u.b, TOUCH_TOL)) continue;
                    add_bridge(p, onto,
                               "PAVO joins a line that ends beside a parallel line, " + t_.tool +
                                   " only one that ends on it");
                }
            }
        }
        for (std::size_t i = n; i < wires_.size(); ++i) index_->add(static_cast<int>(i));
    }

    // A line ending on the middle of a perpendicular one without a junction
    // dot is not joined by PAVO, but the editor joins it: pull the end back.
    // Two lines of one net that meet end to end there, from either side, are
    // then joined again by a short net across (a crossing, which the editor
    // does not join), so that neither ends loose.
    void part_dotless_tees() {
        WireIndex& index = *index_;
        std::vector<int> near;
        std::map<Spot, std::vector<std::pair<int, Spot>>> pulled;  // tee point -> (wire, new end)
        for (std::size_t j = 0; j < wires_.size(); ++j)
            for (int e = 0; e < 2 && wires_[j].origin > 0; ++e) {
                const Spot p = end_of(wires_[j], e);
                near.clear();
                index.holding(p, [&](int i) { near.push_back(i); });
                sort_unique(near);
                for (int wire : near) {
                    const std::size_t i = static_cast<std::size_t>(wire);
                    const Wire& u = wires_[i];
                    if (i == j || !interior(u, p)) continue;
                    if (!((horizontal(u) && vertical(wires_[j])) ||
                          (vertical(u) && horizontal(wires_[j]))))
                        continue;
                    if (near_spot(p, u.a, TOUCH_TOL) || near_spot(p, u.b, TOUCH_TOL)) continue;
                    if (dot_near(p)) continue;
                    Wire& w = wires_[j];
                    const Spot other = end_of(w, 1 - e);
                    const Spot moved{p.x + sgn(other.x - p.x), p.y + sgn(other.y - p.y)};
                    if (moved == other) {
                        change(p,
                               "a T without a junction dot could not be parted (line too "
                               "short)");
                        break;
                    }
                    end_of(w, e) = moved;
                    pulled[p].push_back({static_cast<int>(j), moved});
                    index.add(static_cast<int>(j));  // it may lie straight now
                    change(p, t_.wire + " end pulled back by 1 to " + at_text(moved) +
                                  ": it ends on a " + t_.wire +
                                  " without a junction dot, which PAVO does not join and " +
                                  t_.tool + " would");
                    break;
                }
            }
        for (const auto& [p, ends] : pulled) rejoin_across(p, ends);
    }

    // The pulled-back ends at tee point p: one from each side, on wires of one
    // net, with nothing else at p, get a short net between them.
    void rejoin_across(Spot p, const std::vector<std::pair<int, Spot>>& ends) {
        if (ends.size() != 2 || ends_at(p) > 0 || pin_end_at(p)) return;
        const auto& [i, a] = ends[0];
        const auto& [j, b] = ends[1];
        if (a.x - p.x != p.x - b.x || a.y - p.y != p.y - b.y) return;  // not across
        if (vote_of(wires_[i]) != vote_of(wires_[j])) return;
        add_bridge(a, b,
                   "PAVO joins the two lines that meet end to end on the " + t_.wire +
                       " there, which it crosses");
    }

    bool pin_end_at(Spot p) const {
        return std::any_of(pins_.begin(), pins_.end(),
                           [&](const PagePin& pin) { return pin.active == p; });
    }

    // A wire that PAVO joins to a pin anywhere along it is joined in the editor at
    // the pin's active end by a net along the pin.
    void route_pins() {
        // What the editor joins already, and what the routes join on top.
        const std::size_t n0 = wires_.size();
        const std::vector<int> g0 = wiring::groups(wires_, pins_);
        Groups joined(g0.size());
        for (std::size_t i = 0; i < g0.size(); ++i) joined.unite(int(i), g0[i]);
        auto cell_of = [](int v) { return v >> 5; };
        std::vector<std::pair<Spot, int>> end_cells;  // (cell of 32 units, wire), sorted
        end_cells.reserve(2 * n0);
        for (std::size_t i = 0; i < n0; ++i)
            for (Spot q : {wires_[i].a, wires_[i].b})
                end_cells.push_back({{cell_of(q.x), cell_of(q.y)}, int(i)});
        std::sort(end_cells.begin(), end_cells.end());
        std::vector<int> near;
        for (std::size_t k = 0; k < pins_.size(); ++k) {
            const PagePin& p = pins_[k];
            if (p.key.empty()) continue;
            const design::Pin& pin = d_.pins[p.pin];
            const Segment& s = pin.placed;
            const int minx = std::min(s.xu, s.xv) - TOUCH_TOL,
                      maxx = std::max(s.xu, s.xv) + TOUCH_TOL;
            const int miny = std::min(s.yu, s.yv) - TOUCH_TOL,
                      maxy = std::max(s.yu, s.yv) + TOUCH_TOL;
            const bool pin_h = p.active.y == p.inner.y, pin_v = p.active.x == p.inner.x;
            if (!pin_h && !pin_v) continue;
            // Only the wires with an end in the pin's box can meet it.
            near.clear();
            for (int cx = cell_of(minx); cx <= cell_of(maxx); ++cx)
                for (auto it = std::lower_bound(end_cells.begin(), end_cells.end(),
                                                std::pair{Spot{cx, cell_of(miny)}, INT_MIN});
                     it != end_cells.end() && it->first <= Spot{cx, cell_of(maxy)}; ++it)
                    near.push_back(it->second);
            sort_unique(near);
            for (int wire : near) {
                const std::size_t i = static_cast<std::size_t>(wire);
                if (joined.find(int(i)) == joined.find(int(n0 + k))) continue;
                if (!vote_allows(wires_[i], p.key)) continue;
                for (int e = 0; e < 2; ++e) {
                    const Spot q = end_of(wires_[i], e);
                    if (q.x < minx || q.x > maxx || q.y < miny || q.y > maxy) continue;
                    const Spot axis = pin_h ? Spot{q.x, p.active.y} : Spot{p.active.x, q.y};
                    if (!(axis == q)) wires_.push_back({q, axis, 0, {}});
                    if (!(axis == p.active)) wires_.push_back({axis, p.active, 0, {}});
                    joined.unite(int(i), int(n0 + k));
                    change(q, t_.wire + " from this wire end to the end of pin " + pin_name(p) +
                                  ": PAVO joins a wire ending anywhere on a pin, " + t_.tool +
                                  " only at the pin's end");
                    break;
                }
            }
        }
        for (std::size_t i = n0; i < wires_.size(); ++i) index_->add(static_cast<int>(i));
    }

    // A group: its wires and pins, in order, and the net it carries.
    struct GroupInfo {
        int id = 0;
        std::span<const int> wires, pins;
        std::string_view key;
    };

    // The groups of the wires as they are now: by wire, then pin (see
    // wiring::groups), and what each group holds, in the order of the group
    // numbers.
    struct Grouping {
        std::vector<int> g;
        std::vector<GroupInfo> info;
        std::vector<int> members;  // what info's spans show: each group's wires, then pins
        std::vector<int> at;       // group number -> its place in info
        const GroupInfo& of(int id) const { return info[at[id]]; }
    };
    Grouping grouped() const {
        Grouping out;
        out.g = wiring::groups(wires_, pins_);
        group_info(out);
        return out;
    }

    void group_info(Grouping& out) const {
        const std::vector<int>& g = out.g;
        const std::size_t nw = wires_.size(), n = g.size();
        std::vector<int> wire_count(n, 0), pin_count(n, 0);
        for (std::size_t i = 0; i < n; ++i) ++(i < nw ? wire_count : pin_count)[g[i]];
        // Each group's members in one run: its wires, then its pins.
        std::vector<int> next_wire(n, 0), next_pin(n, 0);
        out.at.assign(n, -1);
        int filled = 0;
        for (std::size_t id = 0; id < n; ++id) {
            if (wire_count[id] + pin_count[id] == 0) continue;
            out.at[id] = static_cast<int>(out.info.size());
            out.info.push_back({static_cast<int>(id), {}, {}, {}});
            next_wire[id] = filled;
            next_pin[id] = filled + wire_count[id];
            filled += wire_count[id] + pin_count[id];
        }
        out.members.resize(n);
        for (std::size_t i = 0; i < nw; ++i) out.members[next_wire[g[i]]++] = static_cast<int>(i);
        for (std::size_t k = 0; k < pins_.size(); ++k)
            out.members[next_pin[g[nw + k]]++] = static_cast<int>(k);
        std::vector<std::string_view> keys;
        for (GroupInfo& info : out.info) {
            const std::size_t wires = wire_count[info.id], pins = pin_count[info.id];
            const int* first = out.members.data() + next_pin[info.id] - pins - wires;
            info.wires = {first, wires};
            info.pins = {first + wires, pins};
            keys.clear();
            for (int k : info.pins)
                if (!pins_[k].key.empty()) keys.push_back(pins_[k].key);
            const bool free_pin = keys.size() < info.pins.size();
            if (keys.empty() && !free_pin)
                for (int w : info.wires) {
                    std::string_view v = vote_of(wires_[w]);
                    if (!v.empty()) keys.push_back(v);
                }
            info.key = most_common(keys);
        }
    }

    // Pins that the editor would put in a net PAVO did not give them.
    std::vector<int> misplaced(const Grouping& groups) const {
        std::vector<int> bad;
        for (const GroupInfo& info : groups.info) {
            bool first_free = true;
            for (int k : info.pins) {
                if (pins_[k].key != info.key) {
                    bad.push_back(k);
                } else if (info.key.empty()) {
                    if (!first_free) bad.push_back(k);
                    first_free = false;
                }
            }
        }
        std::sort(bad.begin(), bad.end());
        return bad;
    }

    // Returns the groups as the wires are left.
    Grouping separate() {
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            Grouping now = grouped();
            std::vector<int> bad = misplaced(now);
            if (bad.empty()) return now;
            bool progress = false;
            for (int k : bad) progress |= detach(k);
            if (!progress) return now;
        }
        return grouped();
    }

    // Moves the nets off a pin's active end, keeping them joined to each other.
    bool detach(int k) {
        const PagePin& p = pins_[k];
        const Spot a = p.active;
        const Spot in{sgn(p.inner.x - a.x), sgn(p.inner.y - a.y)};
        bool moved = false;
        std::vector<Spot> loose;
        std::vector<Wire> added;
        // The wires at the pin's end, in order.
        std::vector<int> touching;
        index_->each_end_at(a, [&](int i) { touching.push_back(i); });
        index_->holding(a, [&](int i) { touching.push_back(i); });
        sort_unique(touching);
        const std::size_t before = wires_.size();
        for (int i : touching) {
            Wire& w = wires_[i];
            if (interior(w, a)) {
                const Spot d{sgn(w.b.x - w.a.x), sgn(w.b.y - w.a.y)};
                const Spot e1{a.x - d.x, a.y - d.y}, e2{a.x + d.x, a.y + d.y};
                if (e1 == w.a || e2 == w.b) continue;  // too short to part
                Wire rest = w;
                w.b = e1;
                rest.a = e2;
                Spot off{-d.y, d.x};
                if (off.x == in.x && off.y == in.y) off = {d.y, -d.x};
                const Spot c1{e1.x + off.x, e1.y + off.y}, c2{e2.x + off.x, e2.y + off.y};
                added.push_back(rest);
                added.push_back({e1, c1, 0, {}});
                added.push_back({c1, c2, 0, {}});
                added.push_back({c2, e2, 0, {}});
                moved = true;
                continue;
            }
            for (int e = 0; e < 2; ++e) {
                if (!(end_of(w, e) == a)) continue;
                const Spot other = end_of(w, 1 - e);
                const Spot to{a.x + sgn(other.x - a.x), a.y + sgn(other.y - a.y)};
                if (to == other) continue;
                end_of(w, e) = to;
                loose.push_back(to);
                moved = true;
            }
        }
        for (const Wire& w : added) wires_.push_back(w);
        for (std::size_t i = 1; i < loose.size(); ++i) {
            if (loose[i] == loose[0]) continue;
            const Spot u = loose[0], v = loose[i];
            const bool through = (u.x == v.x && u.x == a.x) || (u.y == v.y && u.y == a.y);
            if (!through) {
                wires_.push_back({u, v, 0, {}});
                continue;
            }
            Spot off = u.x == v.x ? Spot{1, 0} : Spot{0, 1};
            if (off.x == in.x && off.y == in.y) off = {-off.x, -off.y};
            const Spot c1{u.x + off.x, u.y + off.y}, c2{v.x + off.x, v.y + off.y};
            wires_.push_back({u, c1, 0, {}});
            wires_.push_back({c1, c2, 0, {}});
            wires_.push_back({c2, v, 0, {}});
        }
        for (int i : touching) index_->add(i);
        for (std::size_t i = before; i < wires_.size(); ++i) index_->add(static_cast<int>(i));
        if (moved)
            change(a, t_.wire + "s moved off the end of pin " + pin_name(p) +
                          " by 1: they carry another net than PAVO gave the pin");
        return moved;
    }

    // A pin PAVO put in a net that no wire carries to it gets a stub; true
    // when one was added (`grouping` no longer holds then).
    bool carry_names(Grouping& grouping) {
        const std::vector<int>& g = grouping.g;
        const std::size_t nw = wires_.size();  // stubs are added below
        std::vector<char> carried(g.size(), 0);
        Clearance clear(*index_, pins_);
        for (const GroupInfo& info : grouping.info)
            if (!info.wires.empty() && !info.key.empty()) carried[info.id] = 1;
        for (std::size_t k = 0; k < pins_.size(); ++k) {
            const PagePin& p = pins_[k];
            if (p.key.empty()) continue;
            const int id = g[nw + k];
            const GroupInfo& info = grouping.of(id);
            if (info.key == p.key && carried[id]) continue;
            if (info.key != p.key) continue;  // left for the report
            if (stub(static_cast<int>(k), clear)) carried[id] = 1;
        }
        return wires_.size() != nw;
    }

    bool stub(int k, Clearance& clear) {
        const PagePin& p = pins_[k];
        Spot out{sgn(p.active.x - p.inner.x), sgn(p.active.y - p.inner.y)};
        if (out.x != 0 && out.y != 0) out.y = 0;
        if (out.x == 0 && out.y == 0) out = {-1, 0};
        const Spot dirs[4] = {out, {-out.y, out.x}, {out.y, -out.x}, {-out.x, -out.y}};
        for (const Spot& dir : dirs)
            for (int len = 3; len <= 8; ++len) {
                const Spot f{p.active.x + dir.x * len, p.active.y + dir.y * len};
                if (!clear.path_clear(p.active, f, k)) continue;
                Wire w{p.active, f, 0, {}};
                w.labels.push_back({f, p.key, LabelKind::stub});
                wires_.push_back(w);
                clear.wire_added(static_cast<int>(wires_.size()) - 1);
                change(p.active, "short " + t_.wire + " carrying the name " + one_line(p.key) +
                                     " added at pin " + pin_name(p) + ": no drawn " + t_.wire +
                                     " takes PAVO's net to it in " + t_.tool);
                return true;
            }
        change(p.active, "no room for a " + t_.wire + " carrying the name " + one_line(p.key) +
                             " at pin " + pin_name(p));
        return false;
    }

    bool text_on(const Element& t, const Wire& w) const {
        return near_segment(w16(t.xu), w16(t.yu), w16(w.a.x), w16(w.a.y), w16(w.b.x), w16(w.b.y),
                            1);
    }

    void name_groups(const Grouping& groups) {
        const std::vector<Element>& el = page_.elements;
        // The page's texts by name (trailing blanks cut), in slot order.
        std::unordered_map<std::string, std::vector<std::size_t>> texts;
        for (std::size_t s = 1; s < el.size(); ++s) {
            if (el[s].kind != KIND_TEXT || view_.default_label(static_cast<int>(s))) continue;
            std::string name = el[s].name;
            while (!name.empty() && name.back() == ' ') name.pop_back();
            texts[name].push_back(s);
        }
        for (const GroupInfo& info : groups.info) {
            if (info.key.empty() || info.wires.empty()) continue;
            bool named = false;
            for (int w : info.wires)
                if (!wires_[w].labels.empty()) named = true;
            const std::string key(info.key);
            auto named_so = texts.find(key);
            const std::vector<std::size_t> none;
            for (std::size_t s : named_so == texts.end() ? none : named_so->second) {
                const Element& t = el[s];
                if (out_.label_slots.count(int(s))) continue;
                int on = -1;
                for (int w : info.wires)
                    if (text_on(t, wires_[w])) {
                        on = w;
                        break;
                    }
                if (on < 0)
                    for (int k : info.pins) {
                        const Segment& ps = d_.pins[pins_[k].pin].placed;
                        if (near_segment(t.xu, t.yu, ps, 1)) {
                            on = info.wires.front();
                            break;
                        }
                    }
                if (on < 0) continue;
                wires_[on].labels.push_back({{t.xu, t.yu}, key, LabelKind::text});
                out_.label_slots.insert(static_cast<int>(s));
                named = true;
            }
            if (named) continue;
            Wire& w = wires_[info.wires.front()];
            w.labels.push_back(
                {{(w.a.x + w.b.x) / 2, (w.a.y + w.b.y) / 2}, key, LabelKind::hidden});
        }
    }

    void report_leftovers(const Grouping& groups) {
        for (const GroupInfo& info : groups.info) {
            bool free_seen = false;
            for (int k : info.pins) {
                const PagePin& p = pins_[k];
                if (p.key == info.key && !(p.key.empty() && free_seen)) {
                    free_seen |= p.key.empty();
                    continue;
                }
                const design::Instance& in = d_.instances[p.instance];
                const std::string pair = in.designator + " " + t_.pin_number(d_.pins[p.pin]);
                change(p.active,
                       "pin " + pin_name(p) + " [" + pair + "] could not be kept apart from net " +
                           (info.key.empty() ? std::string("(unnamed)") : std::string(info.key)) +
                           " in " + t_.tool + "; PAVO puts it in " +
                           (p.key.empty() ? std::string("no net") : p.key));
            }
        }
    }

    const design::Design& d_;
    const design::PageView& view_;
    const design::Page& page_;
    int page_index_;
    const std::vector<PagePin>& pins_;
    const LineNets& line_nets_;
    std::unordered_map<int, std::vector<std::string_view>> votes_;  // slot -> nets, as filed
    std::vector<Spot> page_dots_;  // the junction dots in page order
    std::vector<Spot> dots_;       // the same, sorted
    std::map<int, Spot> pin_line_;
    std::set<std::pair<Spot, Spot>> bridged_;  // page slot of a line along a pin -> the pin's end
    std::vector<Wire> wires_;
    // Where wires_ lie, kept up to date from join_at_dots to carry_names:
    // a wire moved is taken in again (the index finds it where it lies).
    std::optional<WireIndex> index_;
    const Target& t_;
    PageWiring out_;
};

}  // namespace

std::vector<PagePin> page_pins(const design::Design& d, int page, const PinShapes& ends_of,
                               const design::ElectricalNets& nets) {
    std::vector<PagePin> pins;
    for (int i : d.pages[page].instances) {
        const std::vector<PinEnds>* ends = ends_of(i);
        if (ends == nullptr) continue;
        const design::Instance& in = d.instances[i];
        for (std::size_t j = 0; j < in.pins.size() && j < ends->size(); ++j) {
            PagePin p;
            p.pin = in.pins[j];
            p.instance = i;
            p.active = place_spot(in.x, in.y, (*ends)[j].active, in.orientation);
            p.inner = place_spot(in.x, in.y, (*ends)[j].inner, in.orientation);
            p.key = design::electrical_name(nets, p.pin);
            pins.push_back(p);
        }
    }
    return pins;
}

namespace {

// A point of a page and what lies there, as one number that sorts as (a, b,
// what) does: (row, along it) or (column, along it). Page positions lie well
// within +-2^18 (a part's pin ends reach twice the drawing's 16-bit range);
// what lies there is a wire or pin of the page, fewer than 2^26.
using PointKey = std::uint64_t;
constexpr int KEY_BIAS = 1 << 18;
constexpr int WHAT_BITS = 26;
constexpr PointKey KEY_WHAT = (PointKey{1} << WHAT_BITS) - 1;
PointKey point_key(int a, int b, std::size_t what) {
    return PointKey(a + KEY_BIAS) << (WHAT_BITS + 19) | PointKey(b + KEY_BIAS) << WHAT_BITS |
           PointKey(what);
}
int what_of(PointKey k) {
    return static_cast<int>(k & KEY_WHAT);
}

// Two numbers as one, so that pairs sort as (first, second).
std::uint64_t pair_key(int first, int second) {
    return std::uint64_t(static_cast<unsigned>(first)) << 32 | static_cast<unsigned>(second);
}

}  // namespace

// The joins are made in the order of a scan of every pair (wires i < j, then
// each pin with the wires and the later pins), which decides each group's
// number. The pairs that join are found from the wire ends and pin ends
// sorted by row and by column: those at one point, and those strictly inside
// a horizontal or vertical wire.
std::vector<int> groups(const std::vector<Wire>& wires, const std::vector<PagePin>& pins) {
    const std::size_t nw = wires.size(), n = nw + pins.size();
    // Beyond what a key holds the page would not fit in memory either.
    if (n > KEY_WHAT) throw std::bad_alloc();
    // Every wire end (what: the wire) and pin end (nw + the pin) by row, and by column.
    std::vector<PointKey> rows, columns;
    rows.reserve(2 * nw + pins.size());
    columns.reserve(2 * nw + pins.size());
    auto put = [&](Spot p, std::size_t what) {
        rows.push_back(point_key(p.y, p.x, what));
        columns.push_back(point_key(p.x, p.y, what));
    };
    for (std::size_t i = 0; i < nw; ++i) {
        put(wires[i].a, i);
        if (!(wires[i].b == wires[i].a)) put(wires[i].b, i);
    }
    for (std::size_t k = 0; k < pins.size(); ++k) put(pins[k].active, nw + k);
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end());
    std::vector<std::uint64_t> wire_pairs, pin_pairs;  // (wire, later wire); (pin, wire)
    // Where the later pins of a point start in `rows`, for the first pin there.
    std::vector<int> later_pins(pins.size(), -1);
    for (std::size_t r = 0; r < rows.size();) {
        std::size_t end = r + 1;
        while (end < rows.size() && (rows[end] & ~KEY_WHAT) == (rows[r] & ~KEY_WHAT)) ++end;
        std::size_t first_pin = r;  // the wires come first, in order
        while (first_pin < end && what_of(rows[first_pin]) < static_cast<int>(nw)) ++first_pin;
        for (std::size_t u = r; u < first_pin; ++u)
            for (std::size_t v = u + 1; v < first_pin; ++v)
                wire_pairs.push_back(pair_key(what_of(rows[u]), what_of(rows[v])));
        for (std::size_t q = first_pin; q < end; ++q)
            for (std::size_t u = r; u < first_pin; ++u)
                pin_pairs.push_back(pair_key(what_of(rows[q]) - int(nw), what_of(rows[u])));
        if (end - first_pin > 1)
            later_pins[what_of(rows[first_pin]) - nw] = static_cast<int>(first_pin + 1);
        r = end;
    }
    // What lies strictly inside a horizontal wire, on its row (a vertical
    // one, on its column).
    for (std::size_t i = 0; i < nw; ++i) {
        const Wire& w = wires[i];
        const bool h = horizontal(w);
        if (!h && !vertical(w)) continue;
        const std::vector<PointKey>& line = h ? rows : columns;
        const int at = h ? w.a.y : w.a.x;
        const int lo = h ? std::min(w.a.x, w.b.x) : std::min(w.a.y, w.b.y);
        const int hi = h ? std::max(w.a.x, w.b.x) : std::max(w.a.y, w.b.y);
        const PointKey past = point_key(at, hi, 0);
        for (auto it = std::upper_bound(line.begin(), line.end(), point_key(at, lo, KEY_WHAT));
             it != line.end() && *it < past; ++it) {
            const int what = what_of(*it);
            if (what >= static_cast<int>(nw))
                pin_pairs.push_back(pair_key(what - int(nw), int(i)));
            else
                wire_pairs.push_back(what < int(i) ? pair_key(what, int(i))
                                                   : pair_key(int(i), what));
        }
    }
    std::sort(wire_pairs.begin(), wire_pairs.end());
    std::sort(pin_pairs.begin(), pin_pairs.end());
    Groups g(n);
    std::uint64_t last = ~std::uint64_t{0};
    for (std::uint64_t pair : wire_pairs) {
        if (pair != last) g.unite(int(pair >> 32), int(pair & 0xffffffffu));
        last = pair;
    }
    std::size_t next = 0;
    last = ~std::uint64_t{0};
    for (std::size_t k = 0; k < pins.size(); ++k) {
        for (; next < pin_pairs.size() && (pin_pairs[next] >> 32) == k; ++next) {
            if (pin_pairs[next] != last) g.unite(int(nw + k), int(pin_pairs[next] & 0xffffffffu));
            last = pin_pairs[next];
        }
        // Pins on one point: the first joins the later ones (for those
        // later, the same joins find them in one group already).
        if (later_pins[k] >= 0)
            for (std::size_t m = later_pins[k];
                 m < rows.size() && (rows[m] & ~KEY_WHAT) == (rows[later_pins[k]] & ~KEY_WHAT); ++m)
                g.unite(int(nw + k), what_of(rows[m]));
    }
    std::vector<int> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = g.find(int(i));
    return out;
}

std::vector<Spot> junctions(const WireIndex& index, const std::vector<PagePin>& pins) {
    const std::vector<Wire>& wires = index.wires();
    std::set<Spot> points;
    for (const Wire& o : wires)
        for (int e = 0; e < 2; ++e)
            if (index.any_holding(end_of(o, e))) points.insert(end_of(o, e));
    for (const PagePin& p : pins)
        if (index.any_holding(p.active)) points.insert(p.active);
    return {points.begin(), points.end()};
}

std::vector<std::vector<int>> groups_meeting(const WireIndex& index,
                                             const std::vector<PagePin>& pins,
                                             const std::vector<int>& group,
                                             const std::vector<Spot>& points) {
    const std::size_t nw = index.wires().size();
    std::vector<std::pair<Spot, int>> pin_at;  // (active end, pin), sorted
    pin_at.reserve(pins.size());
    for (std::size_t k = 0; k < pins.size(); ++k) pin_at.push_back({pins[k].active, int(k)});
    std::sort(pin_at.begin(), pin_at.end());
    std::vector<std::vector<int>> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::vector<int>& g = out[i];
        const Spot p = points[i];
        index.each_end_at(p, [&](int w) { g.push_back(group[w]); });
        index.holding(p, [&](int w) { g.push_back(group[w]); });
        for (auto it = std::lower_bound(pin_at.begin(), pin_at.end(), std::pair{p, INT_MIN});
             it != pin_at.end() && it->first == p; ++it)
            g.push_back(group[nw + it->second]);
        sort_unique(g);
    }
    return out;
}

std::vector<std::array<bool, 2>> loose_ends(const WireIndex& index,
                                            const std::vector<PagePin>& pins) {
    const std::vector<Wire>& wires = index.wires();
    std::vector<Spot> pin_ends;  // sorted
    pin_ends.reserve(pins.size());
    for (const PagePin& p : pins) pin_ends.push_back(p.active);
    std::sort(pin_ends.begin(), pin_ends.end());
    std::vector<std::array<bool, 2>> out(wires.size());
    for (std::size_t i = 0; i < wires.size(); ++i)
        for (int e = 0; e < 2; ++e) {
            const Spot p = end_of(wires[i], e);
            bool other = false;  // another wire ends here
            index.each_end_at(p, [&](int w) { other |= w != static_cast<int>(i); });
            out[i][e] = !other && !index.any_holding(p) &&
                        !std::binary_search(pin_ends.begin(), pin_ends.end(), p) &&
                        !(wires[i].a == wires[i].b);
        }
    return out;
}

std::vector<Spot> wire_points_near(const WireIndex& index, const std::vector<Spot>& points,
                                   int tol) {
    std::vector<Spot> out;
    out.reserve(points.size());
    for (const Spot p : points) {
        Spot best = p;
        int best_distance = INT_MAX;
        for (int dy = -tol; dy <= tol; ++dy)
            for (int dx = -tol; dx <= tol; ++dx) {
                const Spot q{p.x + dx, p.y + dy};
                const int distance = std::abs(dx) + std::abs(dy);
                if (distance >= best_distance) continue;
                if (index.any_end_at(q) || index.any_holding(q)) {
                    best = q;
                    best_distance = distance;
                }
            }
        out.push_back(best);
    }
    return out;
}

std::string page_stem(const std::string& file_name) {
    std::size_t cut = file_name.find_last_of("/\\");
    std::string base = cut == std::string::npos ? file_name : file_name.substr(cut + 1);
    std::string s;
    for (char c : base) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '+' || c == '.';
        s += ok ? c : '_';
    }
    if (s.empty() || s[0] == '.') s = "page" + s;
    return s;
}

namespace {

// "PAGE (x,y)" of a net member: a pin's outer end, a power pin's part; "?"
// and (0,0) only for a member that names neither.
std::string member_place(const design::Design& d, const design::Member& m) {
    std::string page = "?";
    Spot at{0, 0};
    if (m.pin >= 0 && m.pin < static_cast<int>(d.pins.size())) {
        const Point p = design::pin_outer_end(d, m.pin);
        at = {p.x, p.y};
        const design::Instance& in = d.instances[d.pins[m.pin].instance];
        if (in.page >= 0) page = page_stem(d.pages[in.page].file_name);
    } else if (m.instance >= 0 && d.instances[m.instance].page >= 0) {
        const design::Instance& in = d.instances[m.instance];
        at = {in.x, in.y};
        page = page_stem(d.pages[in.page].file_name);
    }
    return page + " " + at_text(at);
}

}  // namespace

std::vector<std::string> join_notes(const design::Design& d, const design::ElectricalNets& nets) {
    std::vector<std::string> lines;
    for (const design::NetJoin& j : nets.joins) {
        const design::Member& m = j.first_member->pin >= 0 ? *j.first_member : *j.member;
        std::string as = j.first_member->text;
        if (j.member->text != as) as += " and " + j.member->text;
        lines.push_back(
            member_place(d, m) + ": pin " + as + " is in the nets " + j.first + " and " + j.second +
            " of PAVO's netlist; a pin is one node, so they are one net, " + nets.nets[j.net].name);
    }
    for (const design::RepeatedNode& r : nets.repeats) {
        const design::Member& m = r.first_member->pin >= 0 ? *r.first_member : *r.member;
        std::string as = r.first_member->text;
        if (r.member->text != as) as += " and " + r.member->text;
        lines.push_back(member_place(d, m) + ": net " + r.name + " of PAVO's netlist lists pin " +
                        design::member_designator(d, m) + " " + design::member_pin_number(m) +
                        " twice (as " + as + "); it is one pin, listed once");
    }
    return lines;
}

int connector_wire(const std::vector<Wire>& wires, const design::Instance& in) {
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const Wire& w = wires[i];
        for (int probe : {in.x + CONNECTOR_LEFT_PROBE, in.x + CONNECTOR_RIGHT_PROBE})
            if (near_segment(w16(probe), in.y, w16(w.a.x), w16(w.a.y), w16(w.b.x), w16(w.b.y), 1))
                return static_cast<int>(i);
    }
    return -1;
}

LineNets line_nets(const design::Design& d) {
    LineNets out(d.pages.size());
    for (std::size_t n = 0; n < d.nets.size(); ++n)
        for (const design::NetLines& nl : d.nets[n].lines)
            if (nl.page >= 0 && nl.page < static_cast<int>(out.size()))
                for (int slot : nl.slots) out[nl.page].push_back({slot, static_cast<int>(n)});
    return out;
}

PageWiring convert_wiring(const design::Design& d, const design::PageView& view,
                          const std::vector<PagePin>& pins, const LineNets& line_nets,
                          const Target& target) {
    return PageConverter(d, view, pins, line_nets, target).run();
}

}  // namespace pavo::wiring
