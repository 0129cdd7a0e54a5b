// SPDX-License-Identifier: MIT
// Labels: texts that stand beside a wire without naming it, and wires that
// carry two names.
#include <algorithm>
#include <map>
#include <set>

#include "checks/checks.h"
#include "checks/codes.h"
#include "checks/joining_rules.h"
#include "model/strings.h"

namespace pavo::checks {

namespace {

std::string trimmed(std::string s) {
    trim_blanks(s);
    return s;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

std::string name_list(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += quoted(names[i]);
    }
    return out;
}

bool on_connector_span(const PageWiring& w, int slot) {
    for (int c : w.connectors) {
        const design::Instance& in = w.design->instances[c];
        const Segment span{w16(in.x - CONNECTOR_TEXT_SPAN), in.y, w16(in.x + CONNECTOR_TEXT_SPAN),
                           in.y};
        if (text_names(w, slot, span)) return true;
    }
    return false;
}

void check_off_wire(const PageWiring& w, int slot, std::vector<design::Finding>& out) {
    const Element& text = w.element(slot);
    if (w.view->default_label(slot)) return;
    const std::string name = trimmed(text.name);
    // Titles and notes are several words; a label is one.
    if (name.empty() || name.find(' ') != std::string::npos) return;
    if (!lines_named_by(w, slot).empty() || !pins_named_by(w, slot).empty()) return;
    if (on_connector_span(w, slot)) return;
    const int x = text.xu, y = text.yu;
    const Box reach{x - LABEL_REACH, y - LABEL_REACH, x + LABEL_REACH, y + LABEL_REACH};
    int best = LABEL_REACH + 1;
    int best_slot = 0, best_pin = -1;
    for (int i : w.line_grid.query(reach)) {
        if (!w.group_has_pin[w.line_group[i]]) continue;
        const int dist = distance_to_box(x, y, box_of(w.line(i)));
        if (dist < best) best = dist, best_slot = w.lines[i];
    }
    for (int p : w.pin_grid.query(reach)) {
        if (w.pins[p].connector) continue;
        const int dist = distance_to_box(x, y, box_of(w.pins[p].placed));
        if (dist < best) best = dist, best_slot = 0, best_pin = w.pins[p].pin;
    }
    if (best > LABEL_REACH) return;
    design::Finding f = make_finding(
        LABEL_OFF_WIRE, w.page, x, y,
        "the text " + quoted(name) + " stands " + std::to_string(best) + " units from the " +
            std::string(best_pin >= 0 ? "pin" : "wire") +
            " next to it and names nothing: move its point to within 5 units of the " +
            std::string(best_pin >= 0 ? "pin" : "wire") + " if it is meant as its label");
    f.slots = {slot};
    if (best_slot > 0) f.slots.push_back(best_slot);
    if (best_pin >= 0) {
        f.pins = {best_pin};
        f.instances = {w.design->pins[best_pin].instance};
    }
    f.nets = {name};
    out.push_back(std::move(f));
}

// The name under which a pin went into the netlist, as a label would give it.
std::string used_name(const design::Design& d, const design::Pin& pin) {
    if (pin.net >= 0) return d.nets[pin.net].name;
    if (pin.power_net >= 0) {
        const std::string& power = d.power_nets[pin.power_net].name;
        return power == "GROUND" ? "GND" : power;
    }
    return "";
}

void check_two_names(const PageWiring& w, std::vector<design::Finding>& out) {
    const design::Design& d = *w.design;
    // Per group, the naming elements (texts and ground symbols) in slot order.
    std::map<int, std::map<int, std::string>> names;
    for (int slot : w.texts) {
        const Element& text = w.element(slot);
        const std::string name = trimmed(text.name);
        if (name.empty()) continue;
        for (int i : lines_named_by(w, slot)) names[w.line_group[i]][slot] = name;
        for (int p : pins_named_by(w, slot)) names[w.pin_group[p]][slot] = name;
    }
    for (int g : w.grounds) {
        const design::Instance& in = d.instances[g];
        for (int i : w.line_grid.query(
                 {in.x - ACROSS_TOL, in.y - ACROSS_TOL, in.x + ACROSS_TOL, in.y + ACROSS_TOL}))
            if (names_segment(in.x, in.y, w.line(i))) names[w.line_group[i]][in.slot] = in.name;
    }
    // Per group named twice, its names in slot order, each once.
    std::map<int, std::vector<std::string>> named_twice;
    for (const auto& [group, by_slot] : names) {
        std::vector<std::string> distinct;
        for (const auto& [slot, name] : by_slot)
            if (std::find(distinct.begin(), distinct.end(), name) == distinct.end())
                distinct.push_back(name);
        if (distinct.size() >= 2) named_twice.emplace(group, std::move(distinct));
    }
    if (named_twice.empty()) return;
    // The names its pins went into, for those groups only.
    std::map<int, std::set<std::string>> used;
    for (std::size_t p = 0; p < w.pins.size(); ++p) {
        if (!named_twice.count(w.pin_group[p])) continue;
        const std::string name = used_name(d, d.pins[w.pins[p].pin]);
        if (!name.empty()) used[w.pin_group[p]].insert(name);
    }
    for (auto& [group, distinct] : named_twice) {
        const std::map<int, std::string>& by_slot = names[group];
        const std::set<std::string>& taken = used[group];
        std::vector<std::string> took, passed;
        for (const std::string& name : distinct)
            (taken.count(name) ? took : passed).push_back(name);
        // Placed at the first name passed over, or else the second name.
        int where = 0;
        const std::string& mark = passed.empty() ? distinct[1] : passed[0];
        for (const auto& [slot, name] : by_slot)
            if (name == mark) {
                where = slot;
                break;
            }
        std::string message = "this wire carries the names " + name_list(distinct);
        if (took.size() == 1 && !passed.empty())
            message += "; its pins went into " + quoted(took[0]) + " and " + name_list(passed) +
                       (passed.size() == 1 ? " was" : " were") + " passed over";
        else if (took.size() > 1)
            message += ", so its pins were split between " + name_list(took);
        message += ": keep one label, or separate the wires if they are different signals";
        const Element& e = w.element(where);
        design::Finding f = make_finding(TWO_NAMES, w.page, e.xu, e.yu, message);
        for (const auto& [slot, name] : by_slot) f.slots.push_back(slot);
        f.nets = distinct;
        out.push_back(std::move(f));
    }
}

}  // namespace

std::vector<design::Finding> check_page_labels(const PageWiring& w) {
    std::vector<design::Finding> out;
    for (int slot : w.texts) check_off_wire(w, slot, out);
    check_two_names(w, out);
    return out;
}

}  // namespace pavo::checks
