#include "trace/trace_walks.h"

#include "index/page_index.h"
#include "library/pin_layer.h"
#include "state/run.h"

namespace pavo {

namespace {

constexpr int TOUCH_MARGIN = 3;

}  // namespace

void collect_first_scan(Run& run, const Segment& line, std::vector<std::int16_t>& out) {
    PinLayer& layer = run.index.trace_pins;
    layer.word_orientation = true;
    refresh_pin_layer(run, layer);
    collect_named_points(run, line, ACROSS_TOL, out);
    collect_pin_candidates(layer, line, out);
}

bool first_scan_changed(Run& run, int last) {
    PinLayer& layer = run.index.trace_pins;
    if (!(library_signature(run) == layer.signature)) {
        refresh_pin_layer(run, layer);
        return true;
    }
    settle_instance(run, layer, last);
    return false;
}

void collect_line_scan(Run& run, const Segment& line, std::vector<std::int16_t>& out) {
    collect_line_ends(run, line, TOUCH_MARGIN, out);
}

void collect_texts_near(Run& run, const Segment& line, std::vector<std::int16_t>& out) {
    collect_named_points(run, line, ACROSS_TOL, out);
}

void collect_dots_near(Run& run, const Segment& line, std::vector<std::int16_t>& out) {
    collect_line_ends(run, line, ACROSS_TOL, out);
}

void collect_lines_through(Run& run, const Segment& point, std::vector<std::int16_t>& out) {
    collect_line_boxes(run, point, out);
}

}  // namespace pavo
