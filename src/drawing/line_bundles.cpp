// SPDX-License-Identifier: MIT
#include "drawing/line_bundles.h"

#include "drawing/wire_cleanup.h"
#include "index/page_index.h"
#include "library/part_library.h"
#include "library/part_lookup.h"
#include "model/geometry.h"
#include "model/strings.h"

namespace pavo {

void expand_line_bundles(PartLibrary& parts, PageIndex& index) {
    DesignTables& t = parts.tables;
    const int start = t.pic_last;
    const int n = t.pic_count;
    for (int p = 1; p <= n; ++p) {
        if (!t.pic[p].is_part() || !contains(t.pic[p].name, "LINES")) continue;
        parts.console.say("Expanding nlines part\n");
        t.pic[p].ref = NO_REF;
        PinRange range = find_part(parts, p);
        // The bundle is placed in orientation 0, whatever the instance's is.
        Placement place{t.pic[p].xu, t.pic[p].yu};
        for (int k = range.first_pin; k < range.first_pin + range.pin_slots; ++k) {
            const Element& lib_line = t.lib[k];
            if (lib_line.kind != KIND_LINE) continue;
            // Lines that do not fit the page table are dropped.
            if (!append_pic_element(t, line_element(place_segment(place, lib_line, 0)))) break;
            index_line_appended(index, t, t.pic_last);
        }
        t.pic[p].set_kind_word(0);
    }
    t.pic_count = t.pic_last;
    parts.console.say(format("Added %d lines\n", t.pic_last - start));
}

}  // namespace pavo
