#include "export/svg_page_nets.h"

#include <algorithm>
#include <map>

#include "model/geometry.h"

namespace pavo::picture {

namespace {

using design::Design;
using design::Instance;

class Gatherer {
  public:
    Gatherer(const Design& d, int page) : d_(d), index_(page), page_(d.pages[page]) {}

    NetOnPage& net(const std::string& name) {
        auto it = index_of_.find(name);
        if (it != index_of_.end()) return r_.nets[it->second];
        index_of_[name] = r_.nets.size();
        r_.nets.push_back(NetOnPage{name, {}, {}, {}, {}, {}});
        return r_.nets.back();
    }

    bool valid_slot(int slot) const {
        return slot > 0 && slot < static_cast<int>(page_.elements.size());
    }
    bool valid_pin(int pin) const { return pin >= 0 && pin < static_cast<int>(d_.pins.size()); }

    PageNets gather() {
        for (const design::Net& n : d_.nets) {
            add_lines(n.name, n.lines);
            add_members(n.name, n.members);
        }
        for (const design::PowerNet& n : d_.power_nets) {
            add_lines(n.name, n.lines);
            add_members(n.name, n.members);
        }
        attach_connectors();
        for (int slot : page_.default_labels)
            if (valid_slot(slot)) {
                net(page_.elements[slot].name).labels.push_back(slot);
                r_.labels.insert(slot);
            }
        // Junction dots on a net's lines take its colour.
        for (int slot = 1; slot < static_cast<int>(page_.elements.size()); ++slot) {
            const Element& e = page_.elements[slot];
            if (e.kind != KIND_DOT) continue;
            for (NetOnPage& n : r_.nets) {
                bool on = false;
                for (int l : n.lines) {
                    const Element& line = page_.elements[l];
                    if (near_segment(e.xu, e.yu, line.xu, line.yu, line.xv, line.yv, 1)) on = true;
                }
                if (on) {
                    n.dots.push_back(slot);
                    r_.dots.insert(slot);
                    break;
                }
            }
        }
        return std::move(r_);
    }

    // A connector that the net lists on another page (a net names each
    // connector text once) carries the net whose wire ends on its pin.
    void attach_connectors() {
        for (int index : page_.instances) {
            if (index < 0 || index >= static_cast<int>(d_.instances.size())) continue;
            const Instance& in = d_.instances[index];
            if (!in.is_connector || r_.connectors.count(index)) continue;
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

    static bool ends_on(int x, int y, const Segment& s) {
        return x >= std::min(s.xu, s.xv) - TOUCH_TOL && x <= std::max(s.xu, s.xv) + TOUCH_TOL &&
               y >= std::min(s.yu, s.yv) - TOUCH_TOL && y <= std::max(s.yu, s.yv) + TOUCH_TOL;
    }

    void add_lines(const std::string& name, const std::vector<design::NetLines>& lines) {
        for (const design::NetLines& on_page : lines)
            if (on_page.page == index_)
                for (int slot : on_page.slots)
                    if (valid_slot(slot) && page_.elements[slot].kind == KIND_LINE &&
                        r_.lines.insert(slot).second)
                        net(name).lines.push_back(slot);
    }

    void add_members(const std::string& name, const std::vector<design::Member>& members) {
        for (const design::Member& m : members) {
            if (m.page != index_) continue;
            if (m.kind == design::MemberKind::connector && m.instance >= 0 &&
                m.instance < static_cast<int>(d_.instances.size())) {
                net(name).connectors.emplace_back(m.instance, m.text);
                r_.connectors.insert(m.instance);
                continue;
            }
            if (!valid_pin(m.pin) || r_.pins.count(m.pin)) continue;
            net(name).pins.push_back(m.pin);
            r_.pins.insert(m.pin);
        }
    }

  private:
    const Design& d_;
    int index_;
    const design::Page& page_;
    PageNets r_;
    std::map<std::string, std::size_t> index_of_;
};

}  // namespace

PageNets gather_page_nets(const Design& design, int page) {
    if (page < 0 || page >= static_cast<int>(design.pages.size())) return {};
    return Gatherer(design, page).gather();
}

std::string member_item(const Design& d, const design::Pin& pin) {
    if (pin.instance < 0 || pin.instance >= static_cast<int>(d.instances.size())) return pin.item;
    const Instance& in = d.instances[pin.instance];
    if (in.is_connector) return in.designator;
    return in.designator + "-" + pin.item;
}

}  // namespace pavo::picture
