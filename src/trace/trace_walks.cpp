// SPDX-License-Identifier: MIT
#include "trace/trace_walks.h"

#include "index/page_index.h"
#include "index/pin_layer.h"
#include "index/slot_grid.h"

namespace pavo {

void collect_first_scan(const PageLookup& lookup, const Segment& line, SlotSet& out) {
    PinLayer& layer = lookup.index.trace_pins;
    layer.use = PinUse::TRACE;
    refresh_pin_layer(lookup, layer);
    collect_named_points(lookup.index, line, ACROSS_TOL, out);
    lookup.index.work += collect_pin_candidates(layer, line, out);
}

bool first_scan_changed(const PageLookup& lookup, int last) {
    return pins_changed(lookup, lookup.index.trace_pins, last);
}

void collect_connector_sides(const PageLookup& lookup, const Segment& sides, SlotSet& out) {
    PinLayer& layer = lookup.index.connect_pins;
    layer.use = PinUse::CONNECT;
    refresh_pin_layer(lookup, layer);
    lookup.index.work += collect_pin_candidates(layer, sides, out);
    collect_line_boxes(lookup.index, Segment{sides.xu, sides.yu, sides.xu, sides.yu}, out);
    collect_line_boxes(lookup.index, Segment{sides.xv, sides.yv, sides.xv, sides.yv}, out);
}

bool connector_sides_changed(const PageLookup& lookup, int last) {
    return pins_changed(lookup, lookup.index.connect_pins, last);
}

int far_line_ends(const PageLookup& lookup, const Segment& line, FarProbes& probes) {
    // The end-to-end test takes distances in 16 bits, where a distance of
    // 32768 reads as -32768 and so as touching: line ends half the
    // coordinate range away from an end of the line are candidates too.
    // (Almost always such points lie off the page: they are only looked up
    // when they do not.)
    const SlotGrid& grid = lookup.index.line_ends;
    const std::int16_t ends[2][2] = {{line.xu, line.yu}, {line.xv, line.yv}};
    int n = 0;
    for (const auto& end : ends) {
        const std::int16_t x = end[0], y = end[1];
        const std::int16_t xh = w16(x + 32768), yh = w16(y + 32768);
        const std::int16_t far[3][2] = {{xh, y}, {x, yh}, {xh, yh}};
        for (const auto& p : far)
            if (grid_reaches(grid, p[0] - TOUCH_TOL, p[1] - TOUCH_TOL, p[0] + TOUCH_TOL,
                             p[1] + TOUCH_TOL))
                probes[n++] = Point{p[0], p[1]};
    }
    return n;
}

void collect_line_scan(const PageLookup& lookup, const Segment& line, SlotSet& out) {
    collect_line_ends(lookup.index, line, TOUCH_TOL, out);
    FarProbes probes;
    const int n = far_line_ends(lookup, line, probes);
    for (int i = 0; i < n; ++i)
        collect_line_ends(lookup.index, Segment{probes[i].x, probes[i].y, probes[i].x, probes[i].y},
                          TOUCH_TOL, out);
}

void collect_texts_near(const PageLookup& lookup, const Segment& line, SlotSet& out) {
    collect_named_points(lookup.index, line, ACROSS_TOL, out);
}

void collect_dots_near(const PageLookup& lookup, const Segment& line, SlotSet& out) {
    collect_dots(lookup.index, line, ACROSS_TOL, out);
}

void collect_lines_through(const PageLookup& lookup, const Segment& point, SlotSet& out) {
    collect_line_boxes(lookup.index, point, out);
}

}  // namespace pavo
