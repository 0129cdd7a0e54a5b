// SPDX-License-Identifier: MIT
#include "drawing/wire_cleanup.h"

#include <utility>

#include "drawing/page_reader.h"
#include "index/page_index.h"
#include "index/pin_layer.h"
#include "index/slot_walk.h"
#include "library/part_library.h"
#include "library/part_lookup.h"
#include "library/part_reader.h"
#include "model/geometry.h"
#include "model/strings.h"

namespace pavo {

namespace {

bool is_vertical(const Element& e) {
    return abs16(w16(e.xu - e.xv)) < TOUCH_TOL;
}
bool is_horizontal(const Element& e) {
    return abs16(w16(e.yu - e.yv)) < TOUCH_TOL;
}

void remove_element(Element& e) {
    e.set_kind_word(0);
}

// Orders both spans and widens (lo, hi) to cover the other one.
void absorb_span(std::int16_t& lo, std::int16_t& hi, std::int16_t other_lo, std::int16_t other_hi) {
    if (lo > hi) std::swap(lo, hi);
    if (other_lo > other_hi) std::swap(other_lo, other_hi);
    lo = lo < other_lo ? lo : other_lo;
    hi = hi > other_hi ? hi : other_hi;
}

// Instances with a pin box holding the dot, and instances not bound yet.
void collect_pins_at_dot(const PageLookup& lookup, const Segment& dot, SlotSet& out) {
    PinLayer& layer = lookup.index.load_pins;
    layer.use = PinUse::LOAD;
    refresh_pin_layer(lookup, layer);
    lookup.index.work += collect_pin_candidates(layer, dot, out);
}

bool pins_at_dot_changed(const PageLookup& lookup, int last) {
    return pins_changed(lookup, lookup.index.load_pins, last);
}

void collect_dots_on(const PageLookup& lookup, const Segment& line, SlotSet& out) {
    collect_dots(lookup.index, line, ACROSS_TOL, out);
}

void collect_lines_at(const PageLookup& lookup, const Segment& dot, SlotSet& out) {
    collect_line_boxes(lookup.index, dot, out);
}

}  // namespace

bool append_pic_element(PageTable& t, const Element& e) {
    if (t.pic_last + 1 >= PIC_SLOTS) return false;
    t.pic_last += 1;
    t.pic[t.pic_last] = e;
    return true;
}

void load_page(PartLibrary& parts, const PageLookup& lookup, const std::string& page_file) {
    PageTable& page = parts.page;
    LibraryTables& t = parts.tables;
    clear_library(t);
    t.lib_count = 0;
    for (int i = 0; i <= t.power_pin_count && i < POWER_PIN_SLOTS; ++i) t.power_pins[i].clear();
    t.power_pin_count = 0;
    t.plist_count = 0;
    lookup.index.built = false;
    parts.record.page_opened =
        read_page(parts.picture, page, parts.console, page_file, &parts.directories);
    page.pic_count += 1;
    parts.console.say(format("Loaded %d elements\n", page.pic_count));
    // A missing page keeps the previous count; after a full page the empty
    // slot would lie past the table, so the scans stop at its last slot.
    if (page.pic_count > PIC_SLOTS - 1) page.pic_count = PIC_SLOTS - 1;
    page.pic_last = page.pic_count;
    remove_bad_lines(page, parts.console);
    build_page_index(lookup.index, page);
    add_pin_lines(parts, lookup);
    combine_lines(page, lookup, parts.console);
}

void remove_bad_lines(PageTable& t, Console& console) {
    int removed = 0;
    for (int i = 1; i <= t.pic_count; ++i) {
        Element& e = t.pic[i];
        if (e.kind != KIND_LINE) continue;
        bool vertical = is_vertical(e);
        bool horizontal = is_horizontal(e);
        bool keep = vertical || horizontal;
        if (vertical && horizontal) {
            console.say("Found small line\n");
            keep = false;
        }
        if (!keep) {
            remove_element(e);
            ++removed;
        }
    }
    console.say(format("Removed %d non-orthogonal or small lines\n", removed));
}

void add_pin_lines(PartLibrary& parts, const PageLookup& lookup) {
    PageTable& page = parts.page;
    LibraryTables& t = parts.tables;
    const int n = page.pic_count;
    for (int d = 1; d <= n; ++d) {
        if (page.pic[d].kind != KIND_DOT) continue;
        const std::int16_t dx = page.pic[d].xu;
        const std::int16_t dy = page.pic[d].yu;
        bool done = false;
        int p = 0;
        for (SlotWalk walk(lookup, Segment{dx, dy, dx, dy}, collect_pins_at_dot,
                           pins_at_dot_changed, n);
             !done && walk.next(p);) {
            if (!page.pic[p].is_part() || name_is(page.pic[p].name, "GND")) continue;
            PinRange range = find_part(parts, p);
            const Placement place{page.pic[p].xu, page.pic[p].yu};
            int orientation = page.pic[p].attr_orientation();
            int hit = -1;
            if (const InstancePins* cached =
                    cached_pins(lookup, lookup.index.load_pins, p, range, place, orientation)) {
                hit = first_pin_touching(lookup.index.load_pins, *cached, Segment{dx, dy, dx, dy},
                                         lookup.index.work);
            } else {
                for (int k = range.first_pin; k < range.first_pin + range.pin_slots; ++k) {
                    const Element& pin = t.lib[k];
                    lookup.index.work += 1;
                    if (pin.kind != KIND_PIN) continue;
                    if (!pin_touches_line(place, pin, dx, dy, dx, dy, orientation)) continue;
                    hit = k;
                    break;
                }
            }
            if (hit < 0) continue;
            Element line = line_element(place_segment(place, t.lib[hit], orientation));
            // When the table is full the remaining dots get no line.
            if (!append_pic_element(page, line)) {
                page.pic_count = page.pic_last;
                return;
            }
            index_line_appended(lookup.index, page, page.pic_last);
            note_pin_line(parts.record, page.pic_last);
            done = true;
        }
    }
    page.pic_count = page.pic_last;
}

void combine_lines(PageTable& t, const PageLookup& lookup, Console& console) {
    int combined = 0;
    for (int j = 1; j <= t.pic_count; ++j) {
        if (t.pic[j].kind != KIND_LINE) continue;
        Element& line = t.pic[j];
        std::int16_t xu = line.xu, yu = line.yu, xv = line.xv, yv = line.yv;
        int k = 0;
        for (SlotWalk dots(lookup, Segment{xu, yu, xv, yv}, collect_dots_on); dots.next(k);) {
            if (t.pic[k].kind != KIND_DOT) continue;
            const std::int16_t px = t.pic[k].xu;
            const std::int16_t py = t.pic[k].yu;
            if (!near_segment(px, py, xu, yu, xv, yv, TOUCH_TOL)) continue;
            int i = 0;
            for (SlotWalk lines(lookup, Segment{px, py, px, py}, collect_lines_at);
                 lines.next(i);) {
                if (i == j || t.pic[i].kind != KIND_LINE) continue;
                Element& other = t.pic[i];
                if (!near_segment(px, py, other.xu, other.yu, other.xv, other.yv, TOUCH_TOL))
                    continue;
                bool l_vertical = abs16(w16(xu - xv)) < TOUCH_TOL;
                bool l_horizontal = abs16(w16(yu - yv)) < TOUCH_TOL;
                if (l_vertical && is_vertical(other)) {
                    remove_element(other);
                    absorb_span(yu, yv, other.yu, other.yv);
                    line.yu = yu;
                    line.yv = yv;
                    index_line_grew(lookup.index, t, j);
                    ++combined;
                    break;
                }
                if (l_horizontal && is_horizontal(other)) {
                    remove_element(other);
                    absorb_span(xu, xv, other.xu, other.xv);
                    line.xu = xu;
                    line.xv = xv;
                    index_line_grew(lookup.index, t, j);
                    ++combined;
                    break;
                }
            }
            // A line that grew reaches dots further on.
            dots.retarget(Segment{xu, yu, xv, yv});
        }
    }
    console.say(format("Combined %d connecting lines\n", combined));
}

}  // namespace pavo
