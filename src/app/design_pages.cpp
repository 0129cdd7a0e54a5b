// SPDX-License-Identifier: MIT
#include "app/design_pages.h"

#include <algorithm>

#include "app/run.h"
#include "model/element_hash.h"
#include "model/geometry.h"
#include "model/strings.h"
#include "trace/pin_names.h"

namespace pavo {

namespace {

// Units of section s of part k, read without the lookup's messages.
int units_of(const LibraryTables& t, int k, int s) {
    if (k < 0 || k >= PLIST_SLOTS) return 1;
    int h = t.plist[k].words[1];
    for (int n = 0; n < 5 && h >= 0 && h < LIB_SLOTS; ++n) {
        const Element& header = t.lib[h];
        if (header.yv == s) return header.kind_word() == 0 ? 1 : header.kind_word();
        h = w16(header.yu + 1);
    }
    return 1;
}

// The drawing of library slots [first, first + count) as the design holds
// it, after `before` (an instance visited twice draws both): an index into
// Design::drawings, one per distinct drawing; -1 for an empty one. The
// drawing last filed for the same slots of the page is tried first.
int shared_drawing(Run& run, const design::PartDrawing* before, int first, int count) {
    const LibraryTables& t = run.tables;
    const std::vector<std::int16_t>& shifts = run.library.text_shift;
    const int end = std::min(first + std::max(count, 0), LIB_SLOTS);
    const int begin = std::max(first, 0);
    auto shift_of = [&](int p) {
        return t.lib[p].kind == KIND_TEXT && p < static_cast<int>(shifts.size()) ? shifts[p]
                                                                                 : std::int16_t{0};
    };
    const std::size_t held = before ? before->elements.size() : 0;
    const std::size_t size = held + static_cast<std::size_t>(std::max(end - begin, 0));
    if (size == 0) return -1;
    design::Design& d = run.record.design;
    auto same = [&](int c) {
        const design::PartDrawing& other = d.drawings[c];
        if (other.elements.size() != size) return false;
        for (std::size_t i = 0; i < held; ++i)
            if (other.elements[i] != before->elements[i] ||
                other.text_shift[i] != before->text_shift[i])
                return false;
        for (int p = begin; p < end; ++p) {
            const std::size_t i = held + static_cast<std::size_t>(p - begin);
            if (other.elements[i] != t.lib[p] || other.text_shift[i] != shift_of(p)) return false;
        }
        return true;
    };
    int* last = nullptr;
    if (!before) {
        last = &run.record.drawing_at_slots.try_emplace(begin * LIB_SLOTS + end, -1).first->second;
        if (*last >= 0 && same(*last)) return *last;
    }
    std::size_t h = size;
    for (std::size_t i = 0; i < held; ++i) {
        hash_element(h, before->elements[i]);
        hash_mix(h, static_cast<std::uint16_t>(before->text_shift[i]));
    }
    for (int p = begin; p < end; ++p) {
        hash_element(h, t.lib[p]);
        hash_mix(h, static_cast<std::uint16_t>(shift_of(p)));
    }
    std::vector<int>& candidates = run.record.drawings_by_hash[h];
    int found = -1;
    for (int c : candidates)
        if (same(c)) {
            found = c;
            break;
        }
    if (found < 0) {
        design::PartDrawing drawing;
        drawing.elements.reserve(size);
        drawing.text_shift.reserve(size);
        if (before) {
            drawing.elements = before->elements;
            drawing.text_shift = before->text_shift;
        }
        for (int p = begin; p < end; ++p) {
            drawing.elements.push_back(t.lib[p]);
            drawing.text_shift.push_back(shift_of(p));
        }
        // The drawing first: an index is never noted for a drawing that
        // memory did not allow to be added.
        d.drawings.push_back(std::move(drawing));
        found = static_cast<int>(d.drawings.size()) - 1;
        candidates.push_back(found);
    }
    if (last) *last = found;
    return found;
}

}  // namespace

std::string pin_number_of(const std::string& pin_text) {
    std::size_t comma = pin_text.find(',');
    std::string number = comma == std::string::npos ? pin_text : pin_text.substr(comma + 1);
    if (number.size() > 1 && is_lower_ascii(number.back())) number.pop_back();
    return number;
}

void open_design_page(Run& run) {
    DesignRecord& r = run.record;
    design::Page page;
    page.number = run.settings.current_page;
    page.file_name = run.settings.page_file_name;
    // The page becomes the current one only once everything of it is had:
    // a run out of memory here never names a page that is not there.
    r.design.pages.push_back(std::move(page));
    if (r.detailed) r.instance_at.emplace_back(PIC_SLOTS, -1);
    r.page = static_cast<int>(r.design.pages.size()) - 1;
    r.page_opened = false;
    r.drawing_at_slots.clear();  // the library is read afresh for the page
}

void begin_design_page(Run& run) {
    DesignRecord& r = run.record;
    design::Design& d = r.design;
    design::Page& page = d.pages[r.page];
    page.loaded = r.page_opened;
    if (!page.loaded)
        run.console.note_problem(design::ProblemKind::page_not_opened, page.file_name + ".pic", "",
                                 "Can't open this file:" + page.file_name);
    if (!r.detailed) return;
    const PageTable& t = run.page;
    for (int e = 1; e <= t.pic_count && e < PIC_SLOTS; ++e) {
        const Element& el = t.pic[e];
        if (!el.is_part()) continue;
        design::Instance in;
        in.page = r.page;
        in.slot = e;
        in.name = el.name;
        in.x = el.xu;
        in.y = el.yu;
        in.orientation = el.word_orientation();
        in.pin_number_bit = el.pin_number_bit();
        in.is_connector = el.name == "CONN";
        in.is_ground = right_chars(el.name, 3) == "GND";
        const int index = static_cast<int>(d.instances.size());
        d.instances.push_back(std::move(in));
        page.instances.push_back(index);
        r.instance_at[r.page][e] = index;
    }
}

void note_traced_instance(Run& run, int e, const PinRange& range) {
    DesignRecord& r = run.record;
    if (!r.detailed || r.page < 0 || e <= 0 || e >= PIC_SLOTS) return;
    const int index = r.instance_at[r.page][e];
    if (index < 0) return;
    design::Design& d = r.design;
    const PageTable& page = run.page;
    const LibraryTables& t = run.tables;
    const Element& el = page.pic[e];
    design::Instance& in = d.instances[index];
    in.traced = true;
    in.name = el.name;
    in.is_connector = el.name == "CONN";
    if (!in.is_connector) in.designator = run.pass.ref_designator;
    in.unit = el.placed_unit();
    in.section = el.placed_section();
    const int k = in.is_connector ? CONN_ENTRY : el.kind - KIND_PART;
    in.units = units_of(t, k, in.is_connector ? 0 : in.section);
    in.resolved = range.pin_slots > 0;
    in.pin_number_bit = el.pin_number_bit();
    const Placement place{el.xu, el.yu};
    const design::PartDrawing* before = in.drawing >= 0 ? &d.drawings[in.drawing] : nullptr;
    in.drawing = shared_drawing(run, before, range.first_pin, range.pin_slots);
    for (int p = range.first_pin; p < range.first_pin + range.pin_slots; ++p) {
        if (p < 0 || p >= LIB_SLOTS) continue;
        const Element& lib = t.lib[p];
        if (lib.kind != KIND_PIN) continue;
        design::Pin pin;
        pin.instance = index;
        pin.lib_slot = p;
        pin.text = lib.name;
        if (!in.is_connector) pin.item = without_comma(pin_name(run.parts, p, el.pin_number_bit()));
        pin.number = pin_number_of(lib.name);
        pin.placed = place_segment(place, lib, in.orientation);
        // The pin first: an instance never lists a pin that memory did not
        // allow to be added.
        d.pins.push_back(std::move(pin));
        in.pins.push_back(static_cast<int>(d.pins.size()) - 1);
    }
}

void note_connector_text(Run& run, int e, const std::string& text) {
    DesignRecord& r = run.record;
    if (!r.detailed || r.page < 0 || e <= 0 || e >= PIC_SLOTS) return;
    const int index = r.instance_at[r.page][e];
    if (index >= 0) r.design.instances[index].connector_text = text;
}

void add_terminal_pins(Run& run) {
    DesignRecord& r = run.record;
    if (!r.detailed) return;
    design::Design& d = r.design;
    for (int k = 1; k <= run.nets.net_count && k < static_cast<int>(r.net_refs.size()); ++k) {
        for (const MemberRef& ref : r.net_refs[k]) {
            if (ref.kind != design::MemberKind::pin || ref.lib_slot < 0 || ref.page < 0 ||
                ref.page >= static_cast<int>(r.instance_at.size()) || ref.slot <= 0 ||
                ref.slot >= static_cast<int>(r.instance_at[ref.page].size()))
                continue;
            const int index = r.instance_at[ref.page][ref.slot];
            if (index < 0) continue;
            design::Instance& in = d.instances[index];
            bool held = false;
            for (int p : in.pins) held = held || d.pins[p].lib_slot == ref.lib_slot;
            if (held) continue;
            design::Pin pin;
            pin.instance = index;
            pin.lib_slot = ref.lib_slot;
            if (ref.terminal_pin >= 0 &&
                ref.terminal_pin < static_cast<int>(r.terminal_pins.size())) {
                pin.text = r.terminal_pins[ref.terminal_pin].text;
                pin.placed = r.terminal_pins[ref.terminal_pin].placed;
            }
            pin.item = ref.item();
            pin.number = pin_number_of(pin.text);
            d.pins.push_back(std::move(pin));
            in.pins.push_back(static_cast<int>(d.pins.size()) - 1);
        }
    }
}

void end_design_page(Run& run, bool complete) {
    DesignRecord& r = run.record;
    if (r.page < 0) return;
    design::Design& d = r.design;
    design::Page& page = d.pages[r.page];
    const PageTable& drawn = run.page;
    const LibraryTables& t = run.tables;
    page.complete = complete;
    if (!r.detailed) return;
    const int count = std::min<int>(std::max<int>(drawn.pic_count, 0), PIC_SLOTS - 1);
    page.elements.assign(drawn.pic.begin(), drawn.pic.begin() + count + 1);
    page.default_labels.clear();
    for (int e = 1; e <= count; ++e)
        if (drawn.pic[e].kind == KIND_TEXT && drawn.pic[e].ref == DEF_NET_MARK)
            page.default_labels.push_back(e);
    // A line laid along a pin that the clean-up then merged into another is gone.
    std::erase_if(page.pin_lines, [&](int slot) {
        return slot <= 0 || slot > count || drawn.pic[slot].kind != KIND_LINE;
    });
    for (int index : page.instances) {
        design::Instance& in = d.instances[index];
        const Element& el = drawn.pic[in.slot];
        in.name = el.name;
        const int k = el.kind - KIND_PART;
        if (in.is_connector || el.name == "CONN") {
            in.type = "CONN";
        } else if (k > 0 && k < PLIST_SLOTS && !t.plist[k].name.empty()) {
            in.type = t.plist[k].name;
        } else {
            std::size_t colon = el.name.find(':');
            in.type = colon == std::string::npos ? el.name : el.name.substr(colon + 1);
        }
    }
}

}  // namespace pavo
