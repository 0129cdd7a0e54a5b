// SPDX-License-Identifier: MIT
// What the netlister itself reported on the way, in the same report: the
// netlist's error block, the files it could not read, and what it lost to
// its limits.
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "checks/checks.h"
#include "checks/codes.h"
#include "checks/joining_rules.h"
#include "design/page_view.h"
#include "design/problems.h"

namespace pavo::checks {

namespace {

// Findings and views go by the index into Design::pages, while the error lines carry the page's
// number, so one is turned into the other here. With pages numbered 3, 4 and 5, number 4 gives
// index 1. The first match wins, and -1 means that no page has the number.
int page_index_of_number(const design::Design& d, int number) {
    for (std::size_t i = 0; i < d.pages.size(); ++i)
        if (d.pages[i].number == number) return static_cast<int>(i);
    return -1;
}

// The page number an error-block line ends with ("... on page 2").
int error_page_number(const std::string& line) {
    // The search runs from the back, so the same words earlier in the line do not mislead it.
    const std::size_t at = line.rfind("on page ");
    if (at == std::string::npos) return -1;
    int number = -1;
    // The 8 is the length of "on page ", so the number is read right behind it. A line without
    // digits there gives -1, like a line without the phrase.
    if (std::sscanf(line.c_str() + at + 8, "%d", &number) != 1) return -1;
    return number;
}

// Is a connector fastened to a wire or pin by one of its probes?
bool connector_attached(const PageWiring& w, int c) {
    const design::Instance& in = w.design->instances[c];
    // The probes sit 2 to the left and 20 to the right of the instance's origin: a connector at x
    // 100 is tried at 98 and 120, both at its own y.
    for (int probe_x : {in.x - 2, in.x + 20}) {
        const Box b{probe_x - ACROSS_TOL, in.y - ACROSS_TOL, probe_x + ACROSS_TOL,
                    in.y + ACROSS_TOL};
        // The grid may return lines that merely share a cell with the box, so names_segment has
        // the final say.
        for (int i : w.line_grid.query(b))
            if (names_segment(probe_x, in.y, w.line(i))) return true;
        // The connector's own pins and those of other connectors do not count as something it is
        // fastened to.
        for (int p : w.pin_grid.query(b))
            if (w.pins[p].instance != c && !w.pins[p].connector &&
                names_segment(probe_x, in.y, w.pins[p].placed))
                return true;
    }
    return false;
}

// Connector errors, each placed at a connector of its page that shows it.
void connector_errors(const design::Design& d, const std::vector<design::PageView>& views,
                      std::vector<design::Finding>& out) {
    if (d.drawing_errors.empty()) return;
    std::set<int> with_text;  // connectors that the tracer found a text for
    for (std::size_t i = 0; i < d.instances.size(); ++i)
        if (!d.instances[i].connector_text.empty()) with_text.insert(static_cast<int>(i));
    // How many errors of either kind each page has had so far, so that the next one moves on to
    // the next connector.
    std::map<int, int> unattached_seen, textless_seen;
    // Filled only for pages that an error names, and kept so that further errors on a page do not
    // build its wiring again.
    std::map<int, PageWiring> wiring;
    for (const std::string& line : d.drawing_errors) {
        const int page = page_index_of_number(d, error_page_number(line));
        design::Finding f = make_finding(
            CONNECTOR_ERROR, page, 0, 0,
            "the netlist reports \"" + line + "\": " +
                (line.rfind("Unattached", 0) == 0
                     ? "put the connector's end on its wire"
                     : "write the signal name beside the connector, on the side away from "
                       "its wire"));
        // An error whose page is unknown or has no view is still reported, only without a
        // connector.
        if (page >= 0 && page < static_cast<int>(views.size())) {
            auto it = wiring.find(page);
            if (it == wiring.end())
                it = wiring.emplace(page, build_page_wiring(d, views[page])).first;
            const PageWiring& w = it->second;
            const bool unattached = line.rfind("Unattached", 0) == 0;
            // The error lines do not say which connector they mean, so the nth error of a kind on
            // a page goes to the nth connector that shows the fault. If the second and third
            // connectors are unattached, the first error skips none and takes the second
            // connector; the next finds seen at 1, passes over that one and takes the third.
            int& seen = unattached ? unattached_seen[page] : textless_seen[page];
            int k = 0;
            for (int c : w.connectors) {
                const design::Instance& in = d.instances[c];
                const bool shows = unattached ? !connector_attached(w, c) : !with_text.count(c);
                if (!shows) continue;
                if (k++ < seen) continue;
                f.x = in.x, f.y = in.y;
                f.instances = {c};
                f.slots = {in.slot};
                break;
            }
            // This counts even when no connector was found for the error, so later errors never
            // fall back on one already used.
            ++seen;
        }
        // With more errors than connectors that show the fault, the surplus ones have no instance
        // and must not pass for findings at the point 0,0.
        f.placed = !f.instances.empty();
        out.push_back(std::move(f));
    }
}

// The pins of each page by member item ("u1-3a"), first pin of an item kept.
struct PinsByItem {
    std::unordered_map<std::string, int> pins;  // by page_item_key
    explicit PinsByItem(const design::Design& d) {
        pins.reserve(d.pins.size());
        std::string item;
        for (std::size_t i = 0; i < d.pins.size(); ++i) {
            const design::Instance& in = d.instances[d.pins[i].instance];
            // Without a designator there is no item name to look the pin up by.
            if (in.designator.empty()) continue;
            item.assign(in.designator).append("-").append(d.pins[i].item);
            // try_emplace leaves an existing entry alone, which is what keeps the first pin of an
            // item. The page goes into the key, so the same item on two pages gives two entries.
            pins.try_emplace(page_item_key(in.page, item), static_cast<int>(i));
        }
    }
    // The -1 for an unknown item may go straight to place_at_pin, which ignores it.
    int find(int page, const std::string& item) const {
        auto it = pins.find(page_item_key(page, item));
        return it == pins.end() ? -1 : it->second;
    }
};

// Takes off a single trailing comma, so that a subject such as "u1-3a," matches the keys of
// PinsByItem, which are built without one.
std::string without_comma(std::string s) {
    if (!s.empty() && s.back() == ',') s.pop_back();
    return s;
}

// Moves a finding to the pin's outer end and replaces its pins and instances with this pin and its
// owner. The page is left to the caller. A negative pin changes nothing, so the result of a failed
// lookup can be passed in unchecked.
void place_at_pin(const design::Design& d, int pin, design::Finding& f) {
    if (pin < 0) return;
    const Point p = design::pin_outer_end(d, pin);
    f.x = p.x, f.y = p.y;
    f.pins = {pin};
    f.instances = {d.pins[pin].instance};
}

// Turns the recorded problems into findings in their recorded order, then adds one for a run that
// ended early. Each case picks the code and fills in as much of the place as the problem gives;
// whether the finding has a point is worked out once, after the switch.
void problems(const design::Design& d, std::vector<design::Finding>& out) {
    // Part types whose unresolved instances have a finding of their own.
    std::set<std::pair<int, std::string>> unresolved;
    for (const design::Instance& in : d.instances)
        if (in.traced && !in.resolved && !in.is_connector && !in.is_ground)
            unresolved.insert({in.page, in.type});
    const PinsByItem pins(d);
    for (const design::Problem& p : d.problems) {
        const std::string what =
            text_of({problem_words(p.kind), ": ", p.file, p.file.empty() ? "" : ": ", p.message});
        design::Finding f;
        switch (p.kind) {
            case design::ProblemKind::page_not_opened:
                f = make_finding(PAGE_NOT_READ, p.page, 0, 0,
                                 what +
                                     "; the netlist lacks this page: check the file's name "
                                     "and the page range");
                break;
            case design::ProblemKind::page_full:
                f = make_finding(PAGE_FULL, p.page, 0, 0,
                                 what +
                                     "; the elements after the first 1990 were not read: "
                                     "split the page");
                break;
            case design::ProblemKind::part_not_loaded:
                // This goes on to the next problem, not just out of the switch, so no finding is
                // added for a part type whose unresolved instances are in the set. The page is
                // part of the key: the same part on another page is still reported.
                if (unresolved.count({p.page, p.subject})) continue;
                f = make_finding(PART_NOT_LOADED, p.page, 0, 0,
                                 what + "; instances of it may lack pins: repair the part file");
                // The first instance of the type on that page stands for the rest; the loop
                // condition ends the search as soon as one is stored.
                for (std::size_t i = 0; i < d.instances.size() && f.instances.empty(); ++i)
                    if (d.instances[i].page == p.page && d.instances[i].type == p.subject) {
                        f.x = d.instances[i].x, f.y = d.instances[i].y;
                        f.instances = {static_cast<int>(i)};
                    }
                break;
            case design::ProblemKind::net_too_long: {
                f = make_finding(NET_LEFT_OUT, -1, 0, 0,
                                 what +
                                     "; the netlist leaves the net out: split the signal "
                                     "or shorten its names");
                f.nets = {p.subject};
                // The problem is matched by net name alone, so the place comes from the first
                // member of a net with that name. Once a page is set, later nets of the same name
                // are passed over. A member without a pin still gives the page, and the finding
                // then covers the page as a whole.
                for (const design::Net& net : d.nets)
                    if (net.name == p.subject && !net.members.empty() && f.page < 0) {
                        const design::Member& m = net.members.front();
                        f.page = m.page;
                        if (m.pin >= 0) place_at_pin(d, m.pin, f);
                    }
                break;
            }
            case design::ProblemKind::members_lost:
                f = make_finding(MEMBERS_LOST, p.page, 0, 0,
                                 text_of({what,
                                          "; the netlist lacks this member: the design has "
                                          "more nets or elements than the tables hold"}));
                place_at_pin(d, pins.find(p.page, without_comma(p.subject)), f);
                break;
            case design::ProblemKind::power_name_dropped:
                f = make_finding(POWER_NAME_DROPPED, -1, 0, 0,
                                 what + "; its pins are in no power net: use fewer power names");
                // With page -1 and no pin, the name in nets is all that ties this finding to the
                // design.
                f.nets = {p.subject};
                break;
            case design::ProblemKind::ground_merge_lost:
                f = make_finding(GROUND_MERGE_LOST, -1, 0, 0,
                                 what +
                                     "; the drawn ground's pins are lost from the netlist: "
                                     "split the ground net");
                f.nets = {p.subject};
                break;
            case design::ProblemKind::fatal:
                continue;  // reported from Design::fatal below
        }
        // A page-wide problem (a page not read, a page full) has no point.
        f.placed = !f.pins.empty() || !f.instances.empty();
        out.push_back(std::move(f));
    }
    if (d.fatal.ended) {
        std::string said = d.fatal.reason.empty() ? d.fatal.message : d.fatal.reason;
        // Leading line breaks would split the sentence built below. If the text holds nothing
        // else, the search gives npos and erase empties the string.
        said.erase(0, said.find_first_not_of("\r\n"));
        design::Finding f = make_finding(
            RUN_ENDED, d.fatal.page, 0, 0,
            "the run ended early (" + said +
                "), so nothing was written and the checks cover only what was traced up to "
                "there: mend this first");
        if (d.fatal.net_error) {
            // The start pin is the preferred place. Only if it is not found does the point come
            // from the element of the first stack line, and then only when that slot lies within
            // the page's elements.
            place_at_pin(d, pins.find(d.fatal.page, d.fatal.start_pin), f);
            if (d.fatal.page >= 0 && !d.fatal.stack_lines.empty()) {
                const std::vector<Element>& elements = d.pages[d.fatal.page].elements;
                const int line = d.fatal.stack_lines.front();
                if (f.pins.empty() && line > 0 && line < static_cast<int>(elements.size()))
                    f.x = elements[line].xu, f.y = elements[line].yu;
                f.slots.assign(d.fatal.stack_lines.begin(), d.fatal.stack_lines.end());
            }
        }
        // Slots count here, unlike in the loop above, because a stack line can give the point when
        // no pin was found.
        f.placed = !f.pins.empty() || !f.slots.empty();
        out.push_back(std::move(f));
    }
}

}  // namespace

std::vector<design::Finding> check_reported(const design::Design& d,
                                            const std::vector<design::PageView>& views) {
    // Connector errors come first, then the problems, then the early end; nothing is sorted here.
    // The views must be in the order of Design::pages, since they are read with the same page
    // index.
    std::vector<design::Finding> out;
    connector_errors(d, views, out);
    problems(d, out);
    return out;
}

}  // namespace pavo::checks
