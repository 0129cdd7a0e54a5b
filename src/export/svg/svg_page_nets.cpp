// SPDX-License-Identifier: MIT
#include "export/svg/svg_page_nets.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "model/geometry.h"
#include "model/joining.h"

namespace pavo::svg {

namespace {

using design::Design;
using design::Instance;

// Sorts a design's traced nets onto its pages, so that each page knows which net its lines, pins,
// connectors, labels and dots belong to. gather() makes one collector per page and feeds it the
// ordinary nets, then the power nets, through add_lines() and add_member(). finish() then works
// out from geometry what the netlist did not say and hands the result over. The order of feeding
// matters: a line or pin stays with the first net that claims it, and a dot goes to the earliest
// net that fits.
class Gatherer {
  public:
    // Keeps references to the design and its page, so the design must outlive the collector. The
    // page index is not checked here; gather() passes valid ones only.
    Gatherer(const Design& d, int page) : d_(d), index_(page), page_(d.pages[page]) {}

    // Finds the page's entry for a name, or appends an empty one, so nets that share a name merge.
    // The reference holds only until the next new name, because growing the vector may move the
    // entries.
    NetOnPage& net(const std::string& name) {
        auto it = index_of_.find(name);
        if (it != index_of_.end()) return r_.nets[it->second];
        index_of_[name] = r_.nets.size();
        r_.nets.push_back(NetOnPage{name, {}, {}, {}, {}, {}});
        return r_.nets.back();
    }

    // Slot 0 is refused as well as anything past the end; colour_dots() likewise starts at slot 1.
    bool valid_slot(int slot) const {
        return slot > 0 && slot < static_cast<int>(page_.elements.size());
    }
    bool valid_pin(int pin) const { return pin >= 0 && pin < static_cast<int>(d_.pins.size()); }

    // After every net's lines and members of the page went in.
    PageNets finish() {
        // Has to wait until all members are in: only then does r_.connectors show which connectors
        // still lack a net.
        attach_connectors();
        for (int slot : page_.default_labels)
            if (valid_slot(slot)) {
                // A label may name a net that has nothing else on this page; net() then appends an
                // entry with no lines.
                net(page_.elements[slot].name).labels.push_back(slot);
                r_.labels.insert(slot);
            }
        colour_dots();
        // Moves the result out, so finish() can be called only once per collector.
        return std::move(r_);
    }

    // Junction dots on a net's lines take its colour (the first net, in
    // page order, with a line through the dot). The lines are sorted into
    // square cells so that a dot looks only at the lines near it.
    void colour_dots() {
        constexpr int CELL = 64;
        // Rounds down for negative values too: -1 and -64 give cell -1, -65 gives -2, while 0 to
        // 63 give cell 0.
        auto cell_of = [](int v) { return v >= 0 ? v / CELL : -((-v + CELL - 1) / CELL); };
        // The cast to unsigned keeps a negative cy from spreading its sign bits over the half that
        // holds cx.
        auto key = [](int cx, int cy) {
            return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cy);
        };
        // Every point near_segment() can accept lies within this of the box.
        constexpr int REACH = std::max({1, ACROSS_TOL, TOUCH_TOL}) + 1;
        std::unordered_map<long long, std::vector<std::pair<int, int>>> cells;  // net, slot
        for (std::size_t n = 0; n < r_.nets.size(); ++n)
            for (int l : r_.nets[n].lines) {
                const Element& e = page_.elements[l];
                const int lo_x = std::min<int>(e.xu, e.xv) - REACH;
                const int hi_x = std::max<int>(e.xu, e.xv) + REACH;
                const int lo_y = std::min<int>(e.yu, e.yv) - REACH;
                const int hi_y = std::max<int>(e.yu, e.yv) + REACH;
                const int x0 = cell_of(lo_x), x1 = cell_of(hi_x);
                const int y0 = cell_of(lo_y), y1 = cell_of(hi_y);
                // The count is of the whole box, so a diagonal over 100 by 100 cells would need
                // 10000 entries and goes to the shared list instead. That list's key cannot clash
                // with a grid cell, since cells here stay within 16-bit coordinates divided by
                // CELL.
                if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > 4096 ||
                    lo_x < INT16_MIN || hi_x > INT16_MAX || lo_y < INT16_MIN || hi_y > INT16_MAX) {
                    // A long slanted line, or one whose 16-bit tolerances
                    // wrap: in the list that every dot reads.
                    cells[key(INT32_MIN, INT32_MIN)].emplace_back(static_cast<int>(n), l);
                    continue;
                }
                // The line is entered in every cell of its widened box, which is why a dot needs
                // to look only in its own cell.
                for (int cx = x0; cx <= x1; ++cx)
                    for (int cy = y0; cy <= y1; ++cy)
                        cells[key(cx, cy)].emplace_back(static_cast<int>(n), l);
            }
        const auto* wide =
            cells.count(key(INT32_MIN, INT32_MIN)) ? &cells.at(key(INT32_MIN, INT32_MIN)) : nullptr;
        for (int slot = 1; slot < static_cast<int>(page_.elements.size()); ++slot) {
            const Element& e = page_.elements[slot];
            if (e.kind != KIND_DOT) continue;
            int best = -1;
            auto look = [&](const std::vector<std::pair<int, int>>& lines) {
                for (const auto& [n, l] : lines) {
                    // Cells are not the only source of candidates, so the lowest net index is kept
                    // explicitly: after a hit on net 3, only nets 0 to 2 are still tested.
                    if (best >= 0 && n >= best) continue;
                    const Element& line = page_.elements[l];
                    if (near_segment(e.xu, e.yu, line.xu, line.yu, line.xv, line.yv, 1)) best = n;
                }
            };
            auto it = cells.find(key(cell_of(e.xu), cell_of(e.yu)));
            if (it != cells.end()) look(it->second);
            if (wide) look(*wide);
            if (best < 0) continue;
            r_.nets[best].dots.push_back(slot);
            r_.dots.insert(slot);
        }
    }

    // A connector that the net lists on another page (a net names each
    // connector text once) carries the net whose wire ends on its pin.
    void attach_connectors() {
        for (int index : page_.instances) {
            if (index < 0 || index >= static_cast<int>(d_.instances.size())) continue;
            const Instance& in = d_.instances[index];
            if (!in.is_connector || r_.connectors.count(index)) continue;
            // The first net in page order that touches any pin wins, and the connector takes that
            // net's name as its text. Only line ends count; a wire passing over the pin does not
            // attach it.
            for (NetOnPage& n : r_.nets) {
                bool touches = false;
                for (int p : in.pins) {
                    if (!valid_pin(p)) continue;
                    const Segment& s = d_.pins[p].placed;
                    for (int l : n.lines) {
                        const Element& e = page_.elements[l];
                        if (ends_on(e.xu, e.yu, s) || ends_on(e.xv, e.yv, s)) touches = true;
                    }
                }
                if (touches) {
                    n.connectors.emplace_back(index, n.name);
                    r_.connectors.insert(index);
                    break;
                }
            }
        }
    }

    // Tests against the pin's bounding box widened by TOUCH_TOL on each side, with the edges
    // included.
    static bool ends_on(int x, int y, const Segment& s) {
        return x >= std::min(s.xu, s.xv) - TOUCH_TOL && x <= std::max(s.xu, s.xv) + TOUCH_TOL &&
               y >= std::min(s.yu, s.yv) - TOUCH_TOL && y <= std::max(s.yu, s.yv) + TOUCH_TOL;
    }

    void add_lines(const std::string& name, const design::NetLines& on_page) {
        for (int slot : on_page.slots)
            if (valid_slot(slot) && page_.elements[slot].kind == KIND_LINE &&
                r_.lines.insert(slot).second)
                net(name).lines.push_back(slot);
    }

    void add_member(const std::string& name, const design::Member& m) {
        // Unlike pins, a connector may be listed under several nets, each with its own text. One
        // with an instance out of range falls through and is treated as a pin.
        if (m.kind == design::MemberKind::connector && m.instance >= 0 &&
            m.instance < static_cast<int>(d_.instances.size())) {
            net(name).connectors.emplace_back(m.instance, m.text);
            r_.connectors.insert(m.instance);
            return;
        }
        if (!valid_pin(m.pin) || r_.pins.count(m.pin)) return;
        net(name).pins.push_back(m.pin);
        r_.pins.insert(m.pin);
    }

  private:
    const Design& d_;
    int index_;
    const design::Page& page_;
    PageNets r_;
    std::map<std::string, std::size_t> index_of_;
};

// Every net's lines and members handed to the gatherers of their pages, in
// netlist order, power nets last; `only` >= 0: that page alone.
std::vector<PageNets> gather(const Design& d, int only) {
    // Indexed by page number, so collectors are made for all pages even when just one is wanted;
    // wanted() keeps the others unfed.
    std::vector<Gatherer> pages;
    const int count = static_cast<int>(d.pages.size());
    for (int i = 0; i < count; ++i) pages.emplace_back(d, i);
    auto wanted = [&](int page) { return page >= 0 && page < count && (only < 0 || page == only); };
    auto add = [&](const std::string& name, const auto& lines, const auto& members) {
        for (const design::NetLines& on_page : lines)
            if (wanted(on_page.page)) pages[on_page.page].add_lines(name, on_page);
        for (const design::Member& m : members)
            if (wanted(m.page)) pages[m.page].add_member(name, m);
    };
    for (const design::Net& n : d.nets) add(n.name, n.lines, n.members);
    for (const design::PowerNet& n : d.power_nets) add(n.name, n.lines, n.members);
    // Sized for all pages, so a caller can index by page; those not asked for stay empty.
    std::vector<PageNets> result(count);
    for (int i = 0; i < count; ++i)
        if (only < 0 || i == only) result[i] = pages[i].finish();
    return result;
}

}  // namespace

PageNets gather_page_nets(const Design& design, int page) {
    // Without this check the index into gather()'s result could be out of bounds; such a page
    // yields no nets.
    if (page < 0 || page >= static_cast<int>(design.pages.size())) return {};
    return std::move(gather(design, page)[page]);
}

std::vector<PageNets> gather_all_page_nets(const Design& design) {
    return gather(design, -1);
}

// A pin whose instance index is out of range has no designator to show, so it is written as its
// bare item, "2b" for instance.
std::string member_item(const Design& d, const design::Pin& pin) {
    if (pin.instance < 0 || pin.instance >= static_cast<int>(d.instances.size())) return pin.item;
    const Instance& in = d.instances[pin.instance];
    if (in.is_connector) return in.designator;
    return in.designator + "-" + pin.item;
}

}  // namespace pavo::svg
