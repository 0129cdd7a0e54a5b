// SPDX-License-Identifier: MIT
#include "trace/stacked_runs.h"

#include <string>
#include <vector>

#include "index/page_index.h"
#include "model/strings.h"

namespace pavo {

namespace {

// Is the instance bound, and one that the follower's first scan tests for a
// pin (and for nothing else)?
bool plain_bound_instance(const Element& e) {
    const int k = e.kind - KIND_PART;
    return e.is_part() && k > 0 && k < PLIST_SLOTS && !name_is(e.name, "GND") &&
           !name_is(e.name, "CONN") && !ends_with_gnd(e.name);
}

// Would the pin test find the same pins of both, whatever the line?
bool same_pins(const Element& a, const Element& b) {
    return a.kind == b.kind && a.attr == b.attr && a.xu == b.xu && a.yu == b.yu &&
           a.placed_unit() == b.placed_unit() && a.placed_section() == b.placed_section();
}

std::vector<std::int16_t>& sized(std::vector<std::int16_t>& ends) {
    if (ends.size() != static_cast<std::size_t>(PIC_SLOTS)) ends.assign(PIC_SLOTS, 0);
    return ends;
}

}  // namespace

int instance_run_end(const PageLookup& lookup, int e) {
    const PageTable& t = lookup.page;
    const int n = lookup.index.built_count;
    if (e < 1 || e > n || e >= PIC_SLOTS) return e;
    std::vector<std::int16_t>& ends = sized(lookup.index.instance_run_end);
    if (ends[e] != 0) return ends[e];
    if (!plain_bound_instance(t.pic[e])) return e;
    int last = e;
    while (last + 1 <= n && plain_bound_instance(t.pic[last + 1]) &&
           same_pins(t.pic[e], t.pic[last + 1]))
        ++last;
    // An instance not bound yet may join the run once bound: the run is
    // known only when it ends at anything else.
    const bool unbound_next = last + 1 <= n && t.pic[last + 1].kind == KIND_PART;
    if (!unbound_next)
        for (int i = e; i <= last; ++i) ends[i] = w16(last);
    return last;
}

bool trace_found_nothing(const FollowState& f) {
    return f.net_named == 0 && f.pins_found == 0 && !f.pin_elsewhere && f.branches == 0;
}

bool twin_instances(const PageLookup& lookup, int a, int b) {
    const PageTable& t = lookup.page;
    const int n = t.pic_count;
    if (a < 1 || b < 1 || a > n || b > n || a >= PIC_SLOTS || b >= PIC_SLOTS) return false;
    return plain_bound_instance(t.pic[a]) && plain_bound_instance(t.pic[b]) &&
           same_pins(t.pic[a], t.pic[b]);
}

int dot_run_end(const PageLookup& lookup, int d) {
    const PageTable& t = lookup.page;
    const int n = lookup.index.built_count;
    if (d < 1 || d > n || d >= PIC_SLOTS || t.pic[d].kind != KIND_DOT) return d;
    std::vector<std::int16_t>& ends = sized(lookup.index.dot_run_end);
    if (ends[d] != 0) return ends[d];
    int last = d;
    while (last + 1 <= n && t.pic[last + 1].kind == KIND_DOT && t.pic[last + 1].xu == t.pic[d].xu &&
           t.pic[last + 1].yu == t.pic[d].yu)
        ++last;
    for (int i = d; i <= last; ++i) ends[i] = w16(last);
    return last;
}

}  // namespace pavo
