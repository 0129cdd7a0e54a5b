// SPDX-License-Identifier: MIT
#include "trace/connectors.h"

#include "index/slot_walk.h"
#include "library/part_lookup.h"
#include "model/geometry.h"
#include "model/strings.h"
#include "trace/trace_walks.h"
#include "trace/tracer.h"

namespace pavo {

int connector_on_part(PartLibrary& parts, std::int16_t cx, std::int16_t cy, int b) {
    PinRange range = find_part(parts, b);
    const Element& inst = parts.page.pic[b];
    const Placement place{inst.xu, inst.yu};
    const int orientation = inst.attr_orientation();
    const std::int16_t left = w16(cx + CONNECTOR_LEFT_PROBE);
    const std::int16_t right = w16(cx + CONNECTOR_RIGHT_PROBE);
    for (int i = range.first_pin; i < range.first_pin + range.pin_slots; ++i) {
        const Element& pin = parts.tables.lib[i];
        if (pin.kind_word() != KIND_PIN) continue;
        Segment s = place_segment(place, pin, orientation);
        if (near_segment(left, cy, s, 1)) return 1;
        if (near_segment(right, cy, s, 1)) return 2;
    }
    return 0;
}

void attach_connector(Tracer& tracer, int e) {
    PageTable& t = tracer.parts.page;
    const std::int16_t cx = t.pic[e].xu;
    const std::int16_t cy = t.pic[e].yu;
    const std::int16_t left = w16(cx + CONNECTOR_LEFT_PROBE);
    const std::int16_t right = w16(cx + CONNECTOR_RIGHT_PROBE);

    int side = 0;
    int i = 0;
    for (SlotWalk walk(tracer.lookup, Segment{left, cy, right, cy}, collect_connector_sides,
                       connector_sides_changed);
         walk.next(i);) {
        const Element& el = t.pic[i];
        if (el.is_part() && i != e) {
            side = connector_on_part(tracer.parts, cx, cy, i);
            if (side > 0) break;
        }
        if (el.kind == KIND_LINE) {
            Segment line{el.xu, el.yu, el.xv, el.yv};
            if (near_segment(left, cy, line, 1)) {
                side = 1;
                break;
            }
            if (near_segment(right, cy, line, 1)) {
                side = 2;
                break;
            }
        }
    }
    const int page = tracer.page_number;
    if (side == 0) add_error(tracer.errors, format("Unattached connector found on page %d", page));

    const Segment span{w16(cx - CONNECTOR_TEXT_SPAN), cy, w16(cx + CONNECTOR_TEXT_SPAN), cy};
    for (SlotWalk walk(tracer.lookup, span, collect_texts_near); walk.next(i);) {
        Element& text = t.pic[i];
        if (text.kind != KIND_TEXT) continue;
        std::int16_t x;
        if (near_segment(text.xu, text.yu, span, 1)) {
            x = text.xu;
        } else if (text.ref == DEF_NET_MARK && near_segment(text.xv, text.yv, span, 1)) {
            x = text.xv;
        } else {
            continue;
        }
        // A text on the wrong side is not this connector's; the scan goes on.
        if ((side == 1 && x > w16(cx + CONNECTOR_TEXT_GAP)) || (side == 2 && x < cx)) {
            tracer.follow.start_pin = text.name + ",";
            text.set_kind_word(0);
            text.name.clear();
            return;
        }
    }
    add_error(tracer.errors, format("Can't find pin no. for connector on page %d", page));
}

}  // namespace pavo
