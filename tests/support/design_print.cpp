// SPDX-License-Identifier: MIT
#include "support/design_print.h"

#include <sstream>

#include "model/strings.h"

namespace pavo::testing {

namespace {

const char* kind_name(design::MemberKind kind) {
    switch (kind) {
        case design::MemberKind::pin:
            return "pin";
        case design::MemberKind::connector:
            return "connector";
        case design::MemberKind::power_pin:
            return "power";
    }
    return "?";
}

std::string joined(const std::vector<design::Member>& members) {
    std::string text;
    for (const design::Member& m : members) text += m.text + ",";
    return text;
}

void print_member(std::ostringstream& out, const design::Design& d, const design::Member& m) {
    out << "  " << kind_name(m.kind) << " " << m.text;
    if (m.instance >= 0) {
        const design::Instance& in = d.instances[m.instance];
        out << " = " << (in.designator.empty() ? in.name : in.designator) << " (" << in.type
            << " unit " << in.unit << ")";
    }
    if (!m.pin_number.empty()) out << " pin " << m.pin_number;
    if (m.page >= 0) out << " on page " << d.pages[m.page].number;
    out << "\n";
}

// A file name without its folders, so that prints do not depend on where a
// test ran.
std::string base_name(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string print_design(const design::Design& d) {
    std::ostringstream out;
    out << "design " << base_name(d.name) << "\n";
    for (const design::Net& net : d.nets) {
        out << "net " << net.name << (net.omitted ? " (left out)" : "") << "\n";
        for (const design::Member& m : net.members) print_member(out, d, m);
    }
    for (const design::PowerNet& net : d.power_nets) {
        out << "power net " << net.name << "\n";
        for (const design::Member& m : net.members) print_member(out, d, m);
    }
    for (const design::Page& page : d.pages) {
        out << "page " << page.number << " " << base_name(page.file_name) << ": "
            << (page.loaded ? "" : "not read, ")
            << page.elements.size() - (page.elements.empty() ? 0 : 1) << " elements, "
            << page.instances.size() << " instances, " << page.default_labels.size()
            << " labels written\n";
    }
    for (const design::Problem& p : d.problems) out << "problem: " << p.message << "\n";
    if (d.fatal.ended) out << "ended: " << d.fatal.message << "\n";
    return out.str();
}

std::vector<std::string> design_faults(const design::Design& d) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& what) { faults.push_back(what); };
    const int instances = static_cast<int>(d.instances.size());
    const int pins = static_cast<int>(d.pins.size());
    auto check_member = [&](const std::string& net, const design::Member& m) {
        if (m.instance < 0 || m.instance >= instances) {
            fault(net + ": member " + m.text + " names no instance");
            return;
        }
        const design::Instance& in = d.instances[m.instance];
        if (m.page != in.page) fault(net + ": member " + m.text + " is on another page");
        switch (m.kind) {
            case design::MemberKind::pin:
                if (m.pin < 0 || m.pin >= pins) {
                    if (in.traced) fault(net + ": member " + m.text + " names no pin");
                    return;
                }
                if (d.pins[m.pin].instance != m.instance)
                    fault(net + ": member " + m.text + " names another instance's pin");
                if (m.designator_size < 0)
                    fault(net + ": member " + m.text + " names no part and pin");
                // A terminal's item ends where its pin text has a NUL.
                if (in.traced &&
                    std::string(c_text(std::string(m.item()))) != c_text(d.pins[m.pin].item))
                    fault(net + ": member " + m.text + " is pin " + d.pins[m.pin].item +
                          " of its instance");
                break;
            case design::MemberKind::connector:
                if (!in.is_connector) fault(net + ": connector " + m.text + " is no connector");
                break;
            case design::MemberKind::power_pin:
                if (m.designator_size < 0 || m.item() != m.pin_number)
                    fault(net + ": power member " + m.text + " is " + std::string(m.item()) +
                          " (pin " + m.pin_number + ")");
                if (in.traced && m.designator() != in.designator)
                    fault(net + ": power member " + m.text + " is on " + in.designator);
                break;
        }
    };
    for (std::size_t i = 0; i < d.nets.size(); ++i) {
        const design::Net& net = d.nets[i];
        if (joined(net.members) != net.member_text)
            fault("net " + net.name + ": members say " + joined(net.members) + " but the list is " +
                  net.member_text);
        for (const design::Member& m : net.members) {
            check_member(net.name, m);
            if (m.pin >= 0 && m.pin < pins && d.pins[m.pin].net < 0)
                fault("net " + net.name + ": pin " + m.text + " does not know its net");
        }
    }
    for (const design::PowerNet& net : d.power_nets) {
        std::string text = joined(net.members);
        if (!text.empty()) text.pop_back();
        if (text != net.member_text)
            fault("power net " + net.name + ": members say " + text + " but the list is " +
                  net.member_text);
        for (const design::Member& m : net.members) check_member(net.name, m);
    }
    for (int p = 0; p < pins; ++p) {
        const design::Pin& pin = d.pins[p];
        if (pin.net < 0) continue;
        bool held = false;
        for (const design::Member& m : d.nets[pin.net].members) held = held || m.pin == p;
        if (!held) fault("pin " + pin.item + " is not in the net it names");
    }
    return faults;
}

}  // namespace pavo::testing
