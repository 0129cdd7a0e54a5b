// SPDX-License-Identifier: MIT
// Part instances: designators used twice, part types the library lacks, and
// units or sections the part does not have.
#include <map>
#include <utility>

#include "checks/checks.h"
#include "checks/codes.h"

namespace pavo::checks {

namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

bool is_part(const design::Instance& in) {
    return in.traced && !in.is_connector && !in.is_ground;
}

// The library's complaint about a part type, if it had one.
const design::Problem* load_problem(const design::Design& d, const design::Instance& in) {
    for (const design::Problem& p : d.problems)
        if (p.kind == design::ProblemKind::part_not_loaded && p.subject == in.type &&
            (p.page == in.page || p.page < 0))
            return &p;
    return nullptr;
}

}  // namespace

std::vector<design::Finding> check_instances(const design::Design& d) {
    std::vector<design::Finding> out;
    std::map<std::pair<std::string, int>, int> first_of;
    for (std::size_t i = 0; i < d.instances.size(); ++i) {
        const design::Instance& in = d.instances[i];
        if (!is_part(in) || in.designator.empty()) continue;
        const int index = static_cast<int>(i);
        auto [it, fresh] = first_of.try_emplace({in.designator, in.unit}, index);
        if (fresh) continue;
        const design::Instance& first = d.instances[it->second];
        const int first_page = first.page >= 0 ? d.pages[first.page].number : 0;
        design::Finding f = make_finding(
            DUPLICATE_UNIT, in.page, in.x, in.y,
            text_of({"unit ", std::to_string(in.unit), " of ", in.designator,
                     " is placed a second time (first on page ", std::to_string(first_page),
                     " at (", std::to_string(first.x), ",", std::to_string(first.y),
                     ")), so the two share their pins in the netlist: give one another "
                     "reference or unit"}));
        f.instances = {it->second, index};
        f.slots = {in.slot};
        out.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < d.instances.size(); ++i) {
        const design::Instance& in = d.instances[i];
        if (!is_part(in) || in.resolved) continue;
        const std::string who = in.designator.empty() ? "this instance" : in.designator;
        design::Finding f;
        if (const design::Problem* p = load_problem(d, in)) {
            f = make_finding(TYPE_MISSING, in.page, in.x, in.y,
                             "the part type " + quoted(in.type) + " of " + who +
                                 " could not be loaded from the library (" + p->message +
                                 "), so its pins are in no net: add " + p->file +
                                 " or correct the part's name");
        } else if (in.unit > in.units) {
            f = make_finding(UNIT_TOO_HIGH, in.page, in.x, in.y,
                             who + " is unit " + std::to_string(in.unit) + " of " +
                                 quoted(in.type) + ", which has " + std::to_string(in.units) +
                                 (in.units == 1 ? " unit" : " units") +
                                 ", so it has no pins: choose a unit the part has");
        } else {
            f = make_finding(SECTION_MISSING, in.page, in.x, in.y,
                             who + " uses section " + std::to_string(in.section) + " of " +
                                 quoted(in.type) +
                                 ", which the part's drawing does not have, so it has no pins: "
                                 "choose a section the part has");
        }
        f.instances = {static_cast<int>(i)};
        f.slots = {in.slot};
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace pavo::checks
