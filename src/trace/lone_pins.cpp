// SPDX-License-Identifier: MIT
#include "trace/lone_pins.h"

#include "index/bounds.h"
#include "index/page_index.h"
#include "index/pin_layer.h"
#include "index/slot_grid.h"
#include "index/slot_set.h"
#include "library/part_lookup.h"
#include "model/joining.h"
#include "trace/stacked_runs.h"
#include "trace/trace_walks.h"

namespace pavo {

namespace {

bool meets(const Bounds& a, const PinBox& b) {
    return b.x_lo <= a.x_hi && b.x_hi >= a.x_lo && b.y_lo <= a.y_hi && b.y_hi >= a.y_lo;
}

std::size_t collect(const SlotGrid& grid, const Bounds& b, SlotSet& out) {
    out.clear();
    return grid_collect(grid, b.x_lo, b.y_lo, b.x_hi, b.y_hi, out);
}

// Does any element of `slots` but e have a point in the box?
bool other_point_in(const PageTable& t, const SlotSet& slots, int e, const Bounds& b) {
    for (int c = slots.next_after(0); c > 0; c = slots.next_after(c)) {
        if (c == e || c >= PIC_SLOTS) continue;
        const Element& el = t.pic[c];
        if (b.holds(el.xu, el.yu) || b.holds(el.xv, el.yv)) return true;
    }
    return false;
}

// Do the traces from e's pins meet nothing but e? See lone_pins.h. The box
// of all its pin lines, widened by the widest tolerance of the follower's
// scans, holds every query those traces make: nothing else may lie in it.
bool lone_instance(const PageLookup& lookup, int e) {
    PageIndex& index = lookup.index;
    const PageTable& t = lookup.page;
    if (!page_index_ready(index) || e < 1 || e > index.built_count || e >= PIC_SLOTS ||
        t.pic_count >= PIC_SLOTS)
        return false;
    const Element& inst = t.pic[e];
    if (!plain_bound_instance(inst)) return false;
    PinLayer& layer = index.trace_pins;
    layer.use = PinUse::TRACE;
    refresh_pin_layer(lookup, layer);
    for (std::int16_t l : layer.loose)
        if (layer.is_loose[l]) return false;
    PinRange range;
    if (peek_part(t, lookup.tables, e, range) != PartPeek::BOUND) return false;
    const Placement place{inst.xu, inst.yu};
    const int orientation = inst.word_orientation();
    if (cached_pins(lookup, layer, e, range, place, orientation) == nullptr) return false;
    Bounds lines;
    for (int p = range.first_pin; p < range.first_pin + range.pin_slots; ++p) {
        if (lookup.tables.lib[p].kind != KIND_PIN) continue;
        const Segment s = place_segment(place, lookup.tables.lib[p], orientation);
        lines.add(s.xu, s.yu);
        lines.add(s.xv, s.yv);
    }
    if (lines.empty() ||
        !query_safe(
            Segment{static_cast<std::int16_t>(lines.x_lo), static_cast<std::int16_t>(lines.y_lo),
                    static_cast<std::int16_t>(lines.x_hi), static_cast<std::int16_t>(lines.y_hi)}))
        return false;
    const Bounds reach = lines.widened(ACROSS_TOL);
    // Every walk visits the slots appended since the index was built: the
    // labels of nets found on the page may be there, not lines or parts.
    for (int c = index.built_count + 1; c <= t.pic_count; ++c) {
        const Element& el = t.pic[c];
        index.work += 1;
        if (el.kind == KIND_LINE || el.kind == KIND_DOT || el.is_part()) return false;
        if (reach.holds(el.xu, el.yu) || reach.holds(el.xv, el.yv)) return false;
    }
    SlotSet near;
    // Texts and named elements, line ends and dots.
    index.work += collect(index.named_points, reach, near);
    if (other_point_in(t, near, e, reach)) return false;
    index.work += collect(index.line_ends, reach, near);
    if (other_point_in(t, near, e, reach)) return false;
    // Other instances' pins.
    index.work += collect(layer.grid, lines, near);
    for (int c = near.next_after(0); c > 0; c = near.next_after(c)) {
        if (c == e || c >= static_cast<int>(layer.instances.size())) continue;
        const InstancePins& pins = layer.instances[c];
        if (!pins.cached) return false;
        index.work += 1;
        if (pins.reach.usable && meets(lines, pins.reach)) return false;
    }
    return true;
}

}  // namespace

bool follow_lone_pin(Tracer& tracer, int e) {
    FollowState& f = tracer.follow;
    const PageLookup& lookup = tracer.lookup;
    PageIndex& index = lookup.index;
    if (!page_index_ready(index)) return false;
    const TraceGround now = trace_ground(lookup);
    if (index.lone.slot != e || !(index.lone.ground == now))
        index.lone = LoneInstance{e, now, lone_instance(lookup, e)};
    if (!index.lone.lone) return false;
    const Segment line = f.current_line;
    FarProbes probes;
    if (!query_safe(line) || far_line_ends(lookup, line, probes) > 0) return false;
    // The first scan meets e alone: its first pin touching the line.
    const Element& inst = lookup.page.pic[e];
    const int pin =
        first_pin_touching(index.trace_pins, index.trace_pins.instances[e], line, index.work);
    if (pin >= 0 && !(place_segment(Placement{inst.xu, inst.yu}, lookup.tables.lib[pin],
                                    inst.word_orientation()) == line))
        return false;
    // As the trace leaves its state: nothing named, found or entered, the
    // scans walked to their end.
    f.start_pin.clear();
    f.terminal_item.clear();
    f.first_terminal.clear();
    begin_trace(f);
    f.branches = 0;
    f.scan_index = w16(lookup.page.pic_count + 1);
    index.work += 1;
    return true;
}

}  // namespace pavo
