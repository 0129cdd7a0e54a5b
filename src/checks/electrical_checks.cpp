// SPDX-License-Identifier: MIT
// What a board or an editor makes of the nets: nets joined through a pin,
// names that differ only in case, connectors that lead nowhere.
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "checks/checks.h"
#include "checks/codes.h"
#include "design/electrical_nets.h"
#include "design/page_view.h"
#include "model/strings.h"

namespace pavo::checks {

namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// A member's page and point: the outer end of its drawn pin, else its instance.
bool member_point(const design::Design& d, const OuterEnds& ends, const design::Member& m,
                  int& page, Point& at) {
    if (m.pin >= 0 && m.pin < static_cast<int>(d.pins.size())) {
        at = ends.of(m.pin);
        page = d.instances[d.pins[m.pin].instance].page;
        return true;
    }
    if (m.instance >= 0 && m.instance < static_cast<int>(d.instances.size())) {
        const design::Instance& in = d.instances[m.instance];
        at = {in.x, in.y};
        page = in.page;
        return true;
    }
    return false;
}

void joins(const design::Design& d, const design::ElectricalNets& nets, const OuterEnds& ends,
           std::vector<design::Finding>& out) {
    for (const design::NetJoin& j : nets.joins) {
        const design::Member& m = j.first_member->pin >= 0 ? *j.first_member : *j.member;
        int page = -1;
        Point at{0, 0};
        const bool placed = member_point(d, ends, m, page, at);
        const bool other_text = j.member->text != j.first_member->text;
        design::Finding f = make_finding(
            PIN_JOINS_NETS, page, at.x, at.y,
            text_of({"nets ", j.first, " and ", j.second, " are joined through pin ",
                     j.first_member->text, other_text ? " (" : "",
                     other_text ? std::string_view(j.member->text) : "", other_text ? ")" : "",
                     ": on a board they are one net, ", nets.nets[j.net].name,
                     "; the exports join them, the .net lists them apart. Move the wire off "
                     "the pin, or name the nets alike if the join is meant"}));
        f.placed = placed;
        if (m.pin >= 0) f.pins = {m.pin};
        if (m.instance >= 0) f.instances = {m.instance};
        f.nets = {j.first, j.second};
        out.push_back(std::move(f));
    }
}

// The first text of each name in the design (trailing blanks cut), by page
// and slot; filled when first needed.
class FirstTexts {
  public:
    explicit FirstTexts(const design::Design& d) : d_(d) {}
    // The page and slot of the first text of `name`, or nullptr.
    const std::pair<int, int>* find(const std::string& name) {
        if (!filled_) fill();
        auto it = first_.find(name);
        return it == first_.end() ? nullptr : &it->second;
    }

  private:
    void fill() {
        filled_ = true;
        for (std::size_t p = 0; p < d_.pages.size(); ++p) {
            const std::vector<Element>& elements = d_.pages[p].elements;
            for (std::size_t s = 1; s < elements.size(); ++s) {
                if (elements[s].kind != KIND_TEXT) continue;
                std::string text = elements[s].name;
                trim_blanks(text);
                first_.try_emplace(std::move(text), static_cast<int>(p), static_cast<int>(s));
            }
        }
    }

    const design::Design& d_;
    bool filled_ = false;
    std::unordered_map<std::string, std::pair<int, int>> first_;
};

// Where a net's name stands on a page: its label, else its first member there.
bool name_point(const design::Design& d, const OuterEnds& ends, FirstTexts& texts,
                const std::string& name, int& page, Point& at, int& slot) {
    if (const std::pair<int, int>* first = texts.find(name)) {
        page = first->first;
        slot = first->second;
        const Element& e = d.pages[page].elements[slot];
        at = {e.xu, e.yu};
        return true;
    }
    for (const design::Net& net : d.nets)
        if (net.name == name)
            for (const design::Member& m : net.members)
                if (member_point(d, ends, m, page, at)) return true;
    return false;
}

void case_splits(const design::Design& d, const design::ElectricalNets& nets, const OuterEnds& ends,
                 std::vector<design::Finding>& out) {
    std::map<std::string, std::string> first_of;  // upper-cased name -> first spelling
    FirstTexts texts(d);
    for (const design::ElectricalNet& net : nets.nets) {
        if (design::is_default_net_name(net.name)) continue;
        auto [at, fresh] = first_of.try_emplace(upper_ascii(net.name), net.name);
        if (fresh) continue;
        int page = -1, slot = 0;
        Point where{0, 0};
        const bool placed = name_point(d, ends, texts, net.name, page, where, slot);
        design::Finding f = make_finding(
            CASE_SPLIT, page, where.x, where.y,
            "the nets " + quoted(at->second) + " and " + quoted(net.name) +
                " differ only in case, so they are two nets: spell both labels alike if "
                "they are one signal, or rename one if they are not");
        f.placed = placed;
        if (slot > 0) f.slots = {slot};
        f.nets = {at->second, net.name};
        out.push_back(std::move(f));
    }
}

void lone_connectors(const design::Design& d, std::vector<design::Finding>& out) {
    std::map<std::string, std::set<int>> pages_of;  // connector text -> pages
    int loaded = 0;
    for (const design::Page& p : d.pages) loaded += p.loaded ? 1 : 0;
    if (loaded < 2) return;
    for (const design::Instance& in : d.instances)
        if (in.is_connector && !in.connector_text.empty())
            pages_of[in.connector_text].insert(in.page);
    // A name also reaches another page through a drawn net of that name (a
    // label there): the connector then has a partner, if not a connector.
    auto reach = [&](const std::string& name, const std::vector<design::NetLines>& lines,
                     const std::vector<design::Member>& members) {
        auto it = pages_of.find(name);
        if (it == pages_of.end()) return;
        for (const design::NetLines& l : lines) it->second.insert(l.page);
        for (const design::Member& m : members)
            if (m.page >= 0) it->second.insert(m.page);
    };
    for (const design::Net& n : d.nets) reach(n.name, n.lines, n.members);
    for (const design::PowerNet& n : d.power_nets) reach(n.name, n.lines, n.members);
    for (std::size_t i = 0; i < d.instances.size(); ++i) {
        const design::Instance& in = d.instances[i];
        if (!in.is_connector || in.connector_text.empty()) continue;
        if (pages_of[in.connector_text].size() > 1) continue;
        design::Finding f = make_finding(
            LONE_CONNECTOR, in.page, in.x, in.y,
            "the off-page connector " + quoted(in.connector_text) +
                " reaches no other page (no connector or net of that name there): give its "
                "partner the same text, or check the spelling");
        f.instances = {static_cast<int>(i)};
        f.nets = {in.connector_text};
        out.push_back(std::move(f));
    }
}

}  // namespace

std::vector<design::Finding> check_electrical(const design::Design& d) {
    const std::vector<design::PageView> views = design::build_page_views(d);
    const design::ElectricalNets nets = design::electrical_nets(d);
    return check_electrical(d, {views, nets});
}

std::vector<design::Finding> check_electrical(const design::Design& d, const CheckInputs& inputs) {
    const design::ElectricalNets& nets = inputs.nets;
    const OuterEnds ends(d, inputs.views);
    std::vector<design::Finding> out;
    joins(d, nets, ends, out);
    // An early end leaves nets and pages half read: names and partners say nothing.
    if (d.fatal.ended) return out;
    case_splits(d, nets, ends, out);
    lone_connectors(d, out);
    return out;
}

}  // namespace pavo::checks
