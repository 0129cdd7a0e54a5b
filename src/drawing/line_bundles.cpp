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
    PageTable& page = parts.page;
    LibraryTables& t = parts.tables;
    const int start = page.pic_last;
    const int n = page.pic_count;
    for (int p = 1; p <= n; ++p) {
        if (!page.pic[p].is_part() || !contains(page.pic[p].name, "LINES")) continue;
        parts.console.say("Expanding nlines part\n");
        page.pic[p].ref = NO_REF;
        PinRange range = find_part(parts, p);
        // The bundle is placed in orientation 0, whatever the instance's is.
        Placement place{page.pic[p].xu, page.pic[p].yu};
        for (int k = range.first_pin; k < range.first_pin + range.pin_slots; ++k) {
            const Element& lib_line = t.lib[k];
            if (lib_line.kind != KIND_LINE) continue;
            // Lines that do not fit the page table are dropped.
            if (!append_pic_element(page, line_element(place_segment(place, lib_line, 0)))) break;
            index_line_appended(index, page, page.pic_last);
        }
        page.pic[p].set_kind_word(0);
    }
    page.pic_count = page.pic_last;
    parts.console.say(format("Added %d lines\n", page.pic_last - start));
}

}  // namespace pavo
