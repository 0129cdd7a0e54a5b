// SPDX-License-Identifier: MIT
// Pins and nets as the netlister filed them.
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "checks/checks.h"
#include "checks/codes.h"
#include "design/page_view.h"
#include "model/strings.h"

namespace pavo::checks {

namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

bool page_complete(const design::Design& d, int page) {
    return page >= 0 && page < static_cast<int>(d.pages.size()) && d.pages[page].complete;
}

void pins_in_no_net(const design::Design& d, const OuterEnds& ends,
                    std::vector<design::Finding>& out) {
    // Pins that a full table kept out of their net are E406 findings.
    std::unordered_set<std::string> lost;  // by page_item_key
    for (const design::Problem& p : d.problems)
        if (p.kind == design::ProblemKind::members_lost) {
            std::string_view item = p.subject;
            if (!item.empty() && item.back() == ',') item.remove_suffix(1);
            lost.insert(page_item_key(p.page, item));
        }
    std::string item;
    for (std::size_t i = 0; i < d.pins.size(); ++i) {
        const design::Pin& pin = d.pins[i];
        const design::Instance& in = d.instances[pin.instance];
        if (in.is_connector || !in.traced || !page_complete(d, in.page)) continue;
        if (pin.net >= 0 || pin.power_net >= 0) continue;
        item.assign(in.designator).append("-").append(pin.item);
        if (!lost.empty() && lost.count(page_item_key(in.page, item))) continue;
        const Point end = ends.of(static_cast<int>(i));
        design::Finding f = make_finding(
            PIN_NO_NET, in.page, end.x, end.y,
            "pin " + in.designator + "-" + pin.item +
                " is in no net: wire it to its signal, or leave it if it is meant to be unused");
        f.pins = {static_cast<int>(i)};
        f.instances = {pin.instance};
        out.push_back(std::move(f));
    }
}

// Where a member stands: the outer end of its pin, or its instance.
void member_position(const design::Design& d, const OuterEnds& ends, const design::Member& m,
                     int& x, int& y) {
    if (m.pin >= 0) {
        const Point p = ends.of(m.pin);
        x = p.x, y = p.y;
    } else if (m.instance >= 0) {
        x = d.instances[m.instance].x, y = d.instances[m.instance].y;
    }
}

// The names of the signals that the off-page connectors of a page carry, as
// the page view gives them (design/page_view.h).
std::set<std::string> connector_names(const std::vector<design::PageView>& views, int page) {
    std::set<std::string> names;
    if (page < 0 || page >= static_cast<int>(views.size())) return names;
    const design::PageView& view = views[page];
    for (const design::ViewConnector& c : view.connectors)
        if (c.net >= 0) names.insert(view.nets[c.net].name);
    return names;
}

// The texts are the design's own, which outlive the check.
struct NetByName {
    std::vector<const design::Member*> members;  // without repeats of the same item
    std::unordered_set<std::string_view> items;
    bool omitted = false;
};

void net_checks_by_name(const design::Design& d, const std::vector<design::PageView>& views,
                        const OuterEnds& ends, std::vector<design::Finding>& out) {
    std::map<int, std::set<std::string>> carried;  // per page, filled when first needed
    auto carries = [&](int page, const std::string& name) {
        auto it = carried.find(page);
        if (it == carried.end()) it = carried.emplace(page, connector_names(views, page)).first;
        return it->second.count(name) > 0;
    };
    // Per page, the first text of each name (trailing blanks cut), filled when first needed.
    std::map<int, std::unordered_map<std::string, int>> labels_of;
    auto first_labels = [&](int page) -> const std::unordered_map<std::string, int>& {
        auto it = labels_of.find(page);
        if (it != labels_of.end()) return it->second;
        std::unordered_map<std::string, int>& first = labels_of[page];
        const std::vector<Element>& elements = d.pages[page].elements;
        for (int s = 1; s < static_cast<int>(elements.size()); ++s) {
            if (elements[s].kind != KIND_TEXT) continue;
            std::string text = elements[s].name;
            trim_blanks(text);
            first.try_emplace(std::move(text), s);
        }
        return first;
    };
    std::unordered_map<std::string_view, NetByName> by_name;
    std::vector<std::string_view> order;
    for (const design::Net& net : d.nets) {
        auto [it, fresh] = by_name.try_emplace(net.name);
        if (fresh) order.push_back(net.name);
        it->second.omitted = it->second.omitted || net.omitted;
        for (const design::Member& m : net.members) {
            // A connector without its text files an empty item the netlist never shows.
            if (m.text.empty()) continue;
            if (it->second.items.insert(m.text).second) it->second.members.push_back(&m);
        }
    }
    for (const std::string_view name_view : order) {
        const NetByName& net = by_name[name_view];
        if (net.members.empty()) continue;
        const std::string name(name_view);
        if (net.members.size() == 1) {
            const design::Member& m = *net.members[0];
            int x = 0, y = 0;
            member_position(d, ends, m, x, y);
            const bool connector = m.kind == design::MemberKind::connector;
            design::Finding f = make_finding(
                SINGLE_MEMBER, m.page, x, y,
                "the net " + quoted(name) + " holds only " +
                    (connector ? "the off-page connector " : "the pin ") + m.text +
                    ": connect it to the rest of its signal, or check the label's spelling");
            if (m.pin >= 0) f.pins = {m.pin};
            if (m.instance >= 0) f.instances = {m.instance};
            f.nets = {name};
            out.push_back(std::move(f));
            continue;
        }
        // Pages joined by the name alone: members there, but no connector.
        std::set<int> pages, connector_pages;
        for (const design::Member* m : net.members) {
            pages.insert(m->page);
            if (m->kind == design::MemberKind::connector) connector_pages.insert(m->page);
        }
        if (pages.size() < 2 || right_chars(name, 3) == "GND") continue;
        std::string others;
        for (int p : pages)
            if (p >= 0 && p < static_cast<int>(d.pages.size()))
                others += (others.empty() ? "" : ", ") + std::to_string(d.pages[p].number);
        for (int page : pages) {
            if (page < 0 || connector_pages.count(page) || carries(page, name)) continue;
            // At the label of that name on the page, or at its first member.
            int x = 0, y = 0, slot = 0;
            const design::Member* first = nullptr;
            for (const design::Member* m : net.members)
                if (m->page == page && !first) first = m;
            if (first) member_position(d, ends, *first, x, y);
            const std::unordered_map<std::string, int>& labels = first_labels(page);
            if (auto it = labels.find(name); it != labels.end()) {
                const Element& label = d.pages[page].elements[it->second];
                x = label.xu, y = label.yu, slot = it->second;
            }
            design::Finding f = make_finding(
                NAME_ONLY_JOIN, page, x, y,
                text_of({"the net '", name, "' continues on pages ", others,
                         " by its name alone, with no off-page connector on this page: add a "
                         "connector if the join is meant, or rename the label if it is not"}));
            if (slot > 0) f.slots = {slot};
            f.nets = {name};
            out.push_back(std::move(f));
        }
    }
}

}  // namespace

std::vector<design::Finding> check_nets(const design::Design& d,
                                        const std::vector<design::PageView>& views) {
    std::vector<design::Finding> out;
    const OuterEnds ends(d, views);
    pins_in_no_net(d, ends, out);
    // An early end leaves nets half filed: their sizes and pages say nothing.
    if (!d.fatal.ended) net_checks_by_name(d, views, ends, out);
    return out;
}

std::vector<design::Finding> check_nets(const design::Design& d) {
    return check_nets(d, design::build_page_views(d));
}

}  // namespace pavo::checks
