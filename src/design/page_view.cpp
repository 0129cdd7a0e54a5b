// SPDX-License-Identifier: MIT
#include "design/page_view.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "model/joining.h"
#include "model/joining_rules.h"
#include "model/part_body.h"

namespace pavo::design {

namespace {

// Things of a page sorted into square cells, so that a probe looks only at
// those near it. A thing whose box spans too many cells (a long slanted line,
// or one whose 16-bit coordinates wrap) goes into a list every probe reads.
// The things are added first, then sealed, then probed: sealing lays the
// cells out as one table over the cells the things cover (each cell's things
// in the order added), or, where they are few and far apart, as one list
// sorted by cell.
class CellGrid {
  public:
    void add(int x_lo, int y_lo, int x_hi, int y_hi, int id) {
        const int x0 = cell(x_lo), x1 = cell(x_hi), y0 = cell(y_lo), y1 = cell(y_hi);
        if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > MAX_CELLS || x_lo < INT16_MIN ||
            x_hi > INT16_MAX || y_lo < INT16_MIN || y_hi > INT16_MAX) {
            wide_.push_back(id);
            return;
        }
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy) entries_.push_back({cx, cy, id});
    }
    void seal() {
        if (entries_.empty()) return;
        int cx_lo = entries_[0].cx, cx_hi = cx_lo, cy_lo = entries_[0].cy, cy_hi = cy_lo;
        for (const Entry& e : entries_) {
            cx_lo = std::min(cx_lo, e.cx), cx_hi = std::max(cx_hi, e.cx);
            cy_lo = std::min(cy_lo, e.cy), cy_hi = std::max(cy_hi, e.cy);
        }
        const long long columns = cx_hi - cx_lo + 1, rows = cy_hi - cy_lo + 1;
        if (columns * rows > DENSE_PER_ENTRY * static_cast<long long>(entries_.size()) + 4096) {
            std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                return std::tie(a.cx, a.cy) < std::tie(b.cx, b.cy);
            });
            return;
        }
        x0_ = cx_lo, y0_ = cy_lo;
        columns_ = static_cast<int>(columns), rows_ = static_cast<int>(rows);
        start_.assign(static_cast<std::size_t>(columns * rows) + 1, 0);
        for (const Entry& e : entries_) ++start_[cell_index(e.cx, e.cy) + 1];
        for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        items_.resize(entries_.size());
        for (const Entry& e : entries_) items_[fill[cell_index(e.cx, e.cy)]++] = e.id;
        std::vector<Entry>().swap(entries_);
    }
    // Calls `visit(id)` for every thing that may hold a point of the box
    // (some more than once where they span several cells).
    template <class Visit>
    void near(int x_lo, int y_lo, int x_hi, int y_hi, Visit visit) const {
        const int x0 = cell(x_lo), x1 = cell(x_hi), y0 = cell(y_lo), y1 = cell(y_hi);
        if (!start_.empty()) {
            for (int cx = std::max(x0, x0_); cx <= std::min(x1, x0_ + columns_ - 1); ++cx)
                for (int cy = std::max(y0, y0_); cy <= std::min(y1, y0_ + rows_ - 1); ++cy) {
                    const std::size_t c = cell_index(cx, cy);
                    for (int k = start_[c]; k < start_[c + 1]; ++k) visit(items_[k]);
                }
        } else {
            for (int cx = x0; cx <= x1; ++cx)
                for (int cy = y0; cy <= y1; ++cy) {
                    auto it =
                        std::lower_bound(entries_.begin(), entries_.end(), Entry{cx, cy, 0},
                                         [](const Entry& a, const Entry& b) {
                                             return std::tie(a.cx, a.cy) < std::tie(b.cx, b.cy);
                                         });
                    for (; it != entries_.end() && it->cx == cx && it->cy == cy; ++it)
                        visit(it->id);
                }
        }
        for (int id : wide_) visit(id);
    }

  private:
    struct Entry {
        int cx, cy, id;
    };
    static constexpr int CELL = 64;
    static constexpr long long MAX_CELLS = 4096;
    // A table of cells may have this many cells per thing in them at most.
    static constexpr long long DENSE_PER_ENTRY = 4;
    static int cell(int v) { return v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL); }
    std::size_t cell_index(int cx, int cy) const {
        return static_cast<std::size_t>(cx - x0_) * rows_ + static_cast<std::size_t>(cy - y0_);
    }
    std::vector<Entry> entries_;  // until sealed; after, only for things far apart
    std::vector<int> wide_;
    // The table: cells [x0_, x0_ + columns_) by [y0_, y0_ + rows_), column by
    // column; start_[c] is the first of cell c's things in items_.
    int x0_ = 0, y0_ = 0, columns_ = 0, rows_ = 0;
    std::vector<int> start_;
    std::vector<int> items_;
};

Segment segment_of(const Element& e) {
    return {e.xu, e.yu, e.xv, e.yv};
}

// Every point that near_segment() or a touch test can accept lies within
// this of a segment's box.
constexpr int REACH = std::max({1, ACROSS_TOL, TOUCH_TOL}) + 1;

void add_segment(CellGrid& grid, const Segment& s, int id) {
    grid.add(std::min<int>(s.xu, s.xv) - REACH, std::min<int>(s.yu, s.yv) - REACH,
             std::max<int>(s.xu, s.xv) + REACH, std::max<int>(s.yu, s.yv) + REACH, id);
}

class Builder {
  public:
    Builder(const Design& d, int page) : d_(d), page_(d.pages[page]) {
        v_.page = page;
        const std::size_t slots = page_.elements.size();
        v_.marks.assign(slots, 0);
        v_.net_of_slot.assign(slots, -1);
        for (int slot : page_.pin_lines)
            if (valid_slot(slot)) v_.marks[slot] |= SLOT_PIN_LINE;
        for (int slot : page_.default_labels)
            if (valid_slot(slot)) v_.marks[slot] |= SLOT_DEFAULT_LABEL;
        place_pins();
    }

    void add_lines(const std::string& name, const NetLines& on_page) {
        for (int slot : on_page.slots)
            if (valid_slot(slot) && page_.elements[slot].kind == KIND_LINE &&
                v_.net_of_slot[slot] < 0) {
                const int n = net(name);
                v_.net_of_slot[slot] = n;
                v_.nets[n].lines.push_back(slot);
            }
    }

    void add_member(const std::string& name, const Member& m) {
        if (m.kind == MemberKind::connector) {
            auto it = connector_at_.find(m.instance);
            if (it == connector_at_.end()) return;
            const int n = net(name);
            ViewConnector& c = v_.connectors[it->second];
            v_.nets[n].connectors.push_back(it->second);
            if (c.net < 0) {
                c.net = n;
                c.text = m.text;
            }
            return;
        }
        auto it = pin_at_.find(m.pin);
        if (it == pin_at_.end() || v_.pins[it->second].net >= 0) return;
        const int n = net(name);
        v_.pins[it->second].net = n;
        v_.nets[n].pins.push_back(it->second);
    }

    // After every net's lines and members of the page went in.
    PageView finish() {
        index_lines();
        for (ViewConnector& c : v_.connectors) wire_connector(c);
        for (int slot : page_.default_labels)
            if (valid_slot(slot)) {
                const int n = net(page_.elements[slot].name);
                v_.net_of_slot[slot] = n;
                v_.nets[n].labels.push_back(slot);
            }
        colour_dots();
        return std::move(v_);
    }

  private:
    bool valid_slot(int slot) const {
        return slot > 0 && slot < static_cast<int>(page_.elements.size());
    }

    int net(const std::string& name) {
        auto [it, added] = index_of_.emplace(name, static_cast<int>(v_.nets.size()));
        if (added) v_.nets.push_back(ViewNet{name, {}, {}, {}, {}, {}});
        return it->second;
    }

    void place_pins() {
        for (int index : page_.instances) {
            if (index < 0 || index >= static_cast<int>(d_.instances.size())) continue;
            const Instance& in = d_.instances[index];
            ViewInstance vi;
            vi.instance = index;
            vi.first_pin = static_cast<int>(v_.pins.size());
            const Placement place{in.x, in.y};
            const BodyMiddle middle =
                placed_body_middle(drawing_of(d_, in).elements, place, in.orientation);
            for (int p : in.pins) {
                if (p < 0 || p >= static_cast<int>(d_.pins.size())) continue;
                const Segment& s = d_.pins[p].placed;
                const bool second = outer_is_second(s.xu, s.yu, s.xv, s.yv, middle);
                ViewPin vp;
                vp.pin = p;
                vp.instance = index;
                vp.outer = second ? Point{s.xv, s.yv} : Point{s.xu, s.yu};
                vp.inner = second ? Point{s.xu, s.yu} : Point{s.xv, s.yv};
                pin_at_.emplace(p, static_cast<int>(v_.pins.size()));
                v_.pins.push_back(vp);
            }
            vi.pin_count = static_cast<int>(v_.pins.size()) - vi.first_pin;
            if (in.is_connector) {
                vi.connector = static_cast<int>(v_.connectors.size());
                connector_at_.emplace(index, vi.connector);
                ViewConnector c;
                c.instance = index;
                v_.connectors.push_back(c);
            }
            entry_of_.emplace(index, static_cast<int>(v_.instances.size()));
            v_.instances.push_back(vi);
        }
    }

    void index_lines() {
        for (int slot = 1; slot < static_cast<int>(page_.elements.size()); ++slot)
            if (page_.elements[slot].kind == KIND_LINE)
                add_segment(lines_, segment_of(page_.elements[slot]), slot);
        for (std::size_t i = 0; i < v_.instances.size(); ++i) {
            const ViewInstance& vi = v_.instances[i];
            for (int k = vi.first_pin; k < vi.first_pin + vi.pin_count; ++k)
                add_segment(pins_, d_.pins[v_.pins[k].pin].placed, static_cast<int>(i));
        }
        lines_.seal();
        pins_.seal();
    }

    // The side a connector is wired from, as the run finds it: the first
    // element in slot order, another part with a pin or a line, that passes
    // the point a little to its left or the point further to its right. The
    // net it carries: where the netlist lists it, that net; otherwise (a net
    // lists each connector text once, so a connector whose text the net held
    // already from another page has no member of its own) the net of the
    // first line its pin touches, as its trace starts. A connector the run
    // found no text for carries none.
    void wire_connector(ViewConnector& c) {
        const Instance& in = d_.instances[c.instance];
        const std::int16_t left = w16(in.x + CONNECTOR_LEFT_PROBE);
        const std::int16_t right = w16(in.x + CONNECTOR_RIGHT_PROBE);
        int best = INT_MAX;
        auto consider = [&](int slot, Side side, int wire) {
            if (slot < best) {
                best = slot;
                c.side = side;
                c.wire = wire;
            }
        };
        lines_.near(left, in.y, right, in.y, [&](int slot) {
            const Segment s = segment_of(page_.elements[slot]);
            if (near_segment(left, in.y, s, 1))
                consider(slot, Side::left, slot);
            else if (near_segment(right, in.y, s, 1))
                consider(slot, Side::right, slot);
        });
        pins_.near(left, in.y, right, in.y, [&](int i) {
            const ViewInstance& vi = v_.instances[i];
            const Instance& other = d_.instances[vi.instance];
            if (vi.instance == c.instance || other.slot >= best) return;
            for (int k = vi.first_pin; k < vi.first_pin + vi.pin_count; ++k) {
                const Segment& s = d_.pins[v_.pins[k].pin].placed;
                if (near_segment(left, in.y, s, 1)) return consider(other.slot, Side::left, 0);
                if (near_segment(right, in.y, s, 1)) return consider(other.slot, Side::right, 0);
            }
        });
        if (c.net >= 0 || in.connector_text.empty()) return;
        const ViewInstance& own = v_.instances[entry_of_.at(c.instance)];
        int first = INT_MAX;
        for (int k = own.first_pin; k < own.first_pin + own.pin_count; ++k) {
            const Segment& pin = d_.pins[v_.pins[k].pin].placed;
            lines_.near(
                std::min(pin.xu, pin.xv) - REACH, std::min(pin.yu, pin.yv) - REACH,
                std::max(pin.xu, pin.xv) + REACH, std::max(pin.yu, pin.yv) + REACH, [&](int slot) {
                    if (slot >= first || v_.net_of_slot[slot] < 0) return;
                    if (rules::lines_touch<rules::Exact>(segment_of(page_.elements[slot]), pin))
                        first = slot;
                });
        }
        if (first == INT_MAX) return;
        c.net = v_.net_of_slot[first];
        c.text = in.connector_text;
        v_.nets[c.net].connectors.push_back(static_cast<int>(&c - v_.connectors.data()));
    }

    // Junction dots on a net's lines take its colour (the first net, in page
    // order, with a line through the dot).
    void colour_dots() {
        CellGrid net_lines;
        for (std::size_t n = 0; n < v_.nets.size(); ++n)
            for (int l : v_.nets[n].lines) add_segment(net_lines, segment_of(page_.elements[l]), l);
        net_lines.seal();
        for (int slot = 1; slot < static_cast<int>(page_.elements.size()); ++slot) {
            const Element& e = page_.elements[slot];
            if (e.kind != KIND_DOT) continue;
            int best = -1;
            net_lines.near(e.xu, e.yu, e.xu, e.yu, [&](int l) {
                const int n = v_.net_of_slot[l];
                if (best >= 0 && n >= best) return;
                const Element& line = page_.elements[l];
                if (near_segment(e.xu, e.yu, line.xu, line.yu, line.xv, line.yv, 1)) best = n;
            });
            if (best < 0) continue;
            v_.net_of_slot[slot] = best;
            v_.nets[best].dots.push_back(slot);
        }
    }

    const Design& d_;
    const Page& page_;
    PageView v_;
    // By name; the names are the design's own texts, which outlive the builder.
    std::unordered_map<std::string_view, int> index_of_;
    std::unordered_map<int, int> pin_at_;        // Design::pins index -> PageView::pins
    std::unordered_map<int, int> connector_at_;  // Design::instances -> PageView::connectors
    std::unordered_map<int, int> entry_of_;      // Design::instances -> PageView::instances
    CellGrid lines_;                             // every line of the page, by slot
    CellGrid pins_;                              // instances' pins, by PageView::instances
};

// Every net's lines and members handed to the builders of their pages, in
// netlist order, power nets last; `only` >= 0: that page alone.
std::vector<PageView> build(const Design& d, int only) {
    const int count = static_cast<int>(d.pages.size());
    std::vector<std::unique_ptr<Builder>> pages(count);
    for (int i = 0; i < count; ++i)
        if (only < 0 || i == only) pages[i] = std::make_unique<Builder>(d, i);
    auto add = [&](const std::string& name, const auto& lines, const auto& members) {
        for (const NetLines& on_page : lines)
            if (on_page.page >= 0 && on_page.page < count && pages[on_page.page])
                pages[on_page.page]->add_lines(name, on_page);
        for (const Member& m : members)
            if (m.page >= 0 && m.page < count && pages[m.page]) pages[m.page]->add_member(name, m);
    };
    for (const Net& n : d.nets) add(n.name, n.lines, n.members);
    for (const PowerNet& n : d.power_nets) add(n.name, n.lines, n.members);
    std::vector<PageView> views(count);
    for (int i = 0; i < count; ++i)
        if (pages[i]) views[i] = pages[i]->finish();
    return views;
}

}  // namespace

PageView build_page_view(const Design& design, int page) {
    if (page < 0 || page >= static_cast<int>(design.pages.size())) return {};
    return std::move(build(design, page)[page]);
}

std::vector<PageView> build_page_views(const Design& design) {
    return build(design, -1);
}

Point pin_outer_end(const Design& d, int pin) {
    const Pin& p = d.pins[pin];
    const Instance& in = d.instances[p.instance];
    const BodyMiddle middle =
        placed_body_middle(drawing_of(d, in).elements, Placement{in.x, in.y}, in.orientation);
    const Segment& s = p.placed;
    if (outer_is_second(s.xu, s.yu, s.xv, s.yv, middle)) return {s.xv, s.yv};
    return {s.xu, s.yu};
}

Point drawn_text_point(const PartDrawing& drawing, std::size_t index) {
    const Element& e = drawing.elements[index];
    const int shift = index < drawing.text_shift.size() ? drawing.text_shift[index] : 0;
    return {w16(e.xu - shift), e.yu};
}

std::string member_item(const Design& d, const Pin& pin) {
    if (pin.instance < 0 || pin.instance >= static_cast<int>(d.instances.size())) return pin.item;
    const Instance& in = d.instances[pin.instance];
    if (in.is_connector) return in.designator;
    return in.designator + "-" + pin.item;
}

}  // namespace pavo::design
