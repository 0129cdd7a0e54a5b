// SPDX-License-Identifier: MIT
#include "library/pin_marking.h"

#include "library/part_library.h"
#include "library/part_lookup.h"
#include "model/geometry.h"

namespace pavo {

bool is_pin_text(std::string_view text) {
    if (text.empty()) return false;
    char c = text[0];
    return (c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9');
}

namespace {

void mark_block(PartLibrary& parts, int b, int size) {
    auto& lib = parts.tables.lib;
    for (int j = b; j < b + size; ++j) {
        Element& line = lib[j];
        if (line.kind != KIND_LINE) continue;
        for (int t = b; t < b + size; ++t) {
            const Element& text = lib[t];
            if (text.kind != KIND_TEXT) continue;
            if (!near_segment(text.xu, text.yu, line.xu, line.yu, line.xv, line.yv, 1)) continue;
            if (!is_pin_text(text.name)) continue;
            line.name = text.name;
            line.set_kind_word(KIND_PIN);
            break;
        }
    }
}

}  // namespace

void mark_pins(PartLibrary& parts, int k) {
    int last_section = find_section(parts, k, 0).last_section;
    for (int s = 0; s <= last_section; ++s) {
        SectionLookup sec = find_section(parts, k, s);
        if (!sec.found) continue;
        int units = sec.units;
        int slots = sec.section_slots;
        // Only sections that lie wholly inside the table are marked.
        if (units < 1 || slots < units || sec.first_slot < 0 || sec.first_slot + slots > LIB_SLOTS)
            continue;
        int unit_size = slots / units;
        for (int u = 1; u <= units; ++u)
            mark_block(parts, sec.first_slot + (u - 1) * unit_size, unit_size);
    }
}

}  // namespace pavo
