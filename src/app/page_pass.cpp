// SPDX-License-Identifier: MIT
#include "app/page_pass.h"

#include <algorithm>

#include "app/design_pages.h"
#include "app/run.h"
#include "app/setup.h"
#include "drawing/line_bundles.h"
#include "drawing/wire_cleanup.h"
#include "index/page_index.h"
#include "library/part_lookup.h"
#include "model/strings.h"
#include "nets/net_table.h"
#include "nets/power_nets.h"
#include "nets/reference_table.h"
#include "trace/connectors.h"
#include "trace/follower.h"
#include "trace/pin_names.h"

namespace pavo {

namespace {

// Appends an item to net k's list and notes its member when it went in.
// A terminal member goes in with its pin.
void add_filed_member(Run& run, int k, const std::string& item, const MemberRef& member,
                      const TerminalPin* pin = nullptr) {
    platform::TextBlock& list = run.nets.net_members[k];
    const std::size_t before = list.text.size();
    add_member(run.book, list, item, LIST_HEADROOM);
    DesignRecord& r = run.record;
    if (list.text.size() == before || !r.detailed) return;
    r.net_refs[k].push_back(member);
    if (!pin) return;
    r.terminal_pins.push_back(*pin);
    r.net_refs[k].back().terminal_pin = static_cast<int>(r.terminal_pins.size()) - 1;
}

// Adds the lines the trace entered to net k's lines on this page.
void note_entered_lines(Run& run, int k) {
    DesignRecord& r = run.record;
    if (r.entered.empty()) return;
    auto& lines = r.net_lines[k];
    if (lines.empty() || lines.back().page != r.page) lines.push_back({r.page, {}});
    // Put in order (and repeats dropped) when the design is finished.
    std::vector<int>& slots = lines.back().slots;
    slots.insert(slots.end(), r.entered.begin(), r.entered.end());
}

// Files the result of one trace in the net table.
void record_trace(Run& run) {
    FollowState& f = run.follow;
    PagePassState& pass = run.pass;
    PageTable& t = run.page;
    const int room = check_capacity(run.nets, run.page);
    if (room == 0 && (f.net_named == 1 || f.pins_found == 1))
        run.console.note_problem(design::ProblemKind::members_lost, "", f.start_pin,
                                 "the net or page table was full: " + without_comma(f.start_pin) +
                                     " was filed in no net");
    if (room == 1 && f.pins_found == 1 && f.net_named == 0) {
        f.net_name = format("def%d", pass.def_counter);
        f.net_name_slot = 0;
        pass.def_counter += 1;
        Element label;
        label.xu = pass.xx0;
        label.yu = pass.yy0;
        label.kind = KIND_TEXT;
        label.xv = pass.xx1;
        label.yv = pass.yy1;
        label.ref = DEF_NET_MARK;
        label.name = f.net_name;
        append_pic_element(run.page, label);
        t.pic_count = t.pic_last;
        f.net_named = 1;
    }
    // The name is trimmed where it stands: the naming text shortens too.
    trim_blanks(f.net_name);
    if (f.net_name_slot > 0) trim_blanks(t.pic[f.net_name_slot].name);
    if (room == 0 || f.net_named != 1) return;

    std::string copy;
    int k = find_net(run.book, f.net_name, copy);
    if (k > 0) {
        if (!contains(copy, f.start_pin)) add_filed_member(run, k, f.start_pin, run.record.start);
        if (!f.terminal_item.empty() && !contains(copy, f.terminal_item))
            add_filed_member(run, k, f.terminal_item, run.record.terminal,
                             &run.record.terminal_pin);
        note_entered_lines(run, k);
        return;
    }
    if (f.net_name.empty()) return;
    int created = add_net(run.book, f.net_name, f.start_pin);
    run.record.net_refs[created].clear();
    if (!f.start_pin.empty() && run.record.detailed)
        run.record.net_refs[created].push_back(run.record.start);
    if (!f.terminal_item.empty())
        add_filed_member(run, created, f.terminal_item, run.record.terminal,
                         &run.record.terminal_pin);
    note_entered_lines(run, created);
}

void trace_pin(Run& run, int e, int p, bool pin_number_bit) {
    FollowState& f = run.follow;
    PagePassState& pass = run.pass;
    PageTable& page = run.page;
    LibraryTables& t = run.tables;
    f.start_pin.clear();
    f.terminal_item.clear();
    f.first_terminal.clear();

    const Element& inst = page.pic[e];
    f.current_line = place_segment(Placement{inst.xu, inst.yu}, t.lib[p], inst.word_orientation());
    pass.xx0 = f.current_line.xu;
    pass.yy0 = f.current_line.yu;
    pass.xx1 = f.current_line.xv;
    pass.yy1 = f.current_line.yv;

    DesignRecord& r = run.record;
    r.entered.clear();
    r.terminal = MemberRef{};
    r.terminal_pin = TerminalPin{};
    if (inst.name != "CONN") {
        const std::string item = pin_name(run.parts, p, pin_number_bit);
        f.start_pin = pass.ref_designator + "-" + item;
        if (r.detailed)
            r.start = {design::MemberKind::pin,
                       static_cast<int>(pass.ref_designator.size()),
                       without_comma(f.start_pin),
                       r.page,
                       e,
                       p};
    } else {
        const int errors = run.errors.error_count;
        attach_connector(run.tracer, e);
        if (r.detailed) {
            r.start = {design::MemberKind::connector, -1, without_comma(f.start_pin), r.page, e, p};
            // Attached when no error was added: the text is this connector's.
            if (errors == run.errors.error_count) note_connector_text(run, e, r.start.text);
        }
    }
    f.follow_top = 0;
    f.current_line_index = 0;
    f.previous_line_index = 0;
    f.pins_found = 0;
    f.pin_elsewhere = false;
    f.net_name.clear();
    f.net_name_slot = 0;
    f.net_named = 0;
    f.terminal_repeats = 0;
    follow_net(run.tracer);
    record_trace(run);
}

void visit_instance(Run& run, int e) {
    PageTable& page = run.page;
    LibraryTables& t = run.tables;
    PagePassState& pass = run.pass;
    if (!page.pic[e].is_part() || page.pic[e].name == "GND") return;
    PinRange range = find_part(run.parts, e);
    const Element& inst = page.pic[e];
    const int ref_number = inst.ref_number();
    if (!inst.name.empty()) {
        pass.ref_designator.clear();
        if (inst.name != "CONN") {
            pass.ref_designator = c_text(inst.name);
            append_decimal(pass.ref_designator, ref_number);
        }
    }
    if (inst.name != "CONN")
        run.console.say("Processing part:" + std::string(c_text(pass.ref_designator)) + "\n");
    const bool pin_number_bit = inst.pin_number_bit();
    if (!inst.name.empty() && inst.name[0] == 'u') {
        const int k = inst.kind - KIND_PART;
        collect_power_pins(run.book, run.tables, k, pass.ref_designator, pin_number_bit,
                           run.pass.current_part);
        SectionLookup sec = find_section(run.parts, k, 0);
        const PlistEntry& entry = t.plist[k < PLIST_SLOTS ? k : 0];
        add_reference(run.refs, run.record, run.console, entry.words[7], pass.ref_designator,
                      entry.name, sec.found ? sec.units : 1);
    }
    note_traced_instance(run, e, range);
    // An instance stacked on the one traced last, whose traces all found
    // nothing, on the same ground: its traces start on the same lines and
    // find nothing either (see trace_found_nothing). Only the index's runs
    // skip them; the plain scans trace every pin.
    IdleInstance& idle = pass.idle;
    if (idle.slot > 0 && page_index_ready(run.index) && twin_instances(run.lookup, idle.slot, e) &&
        idle.range.first_pin == range.first_pin && idle.range.pin_slots == range.pin_slots &&
        trace_ground(run.lookup) == idle.ground)
        return;
    const TraceGround before = trace_ground(run.lookup);
    bool found_nothing = true;
    // The loop keeps the slots of this lookup, whatever the traces look up.
    for (int p = range.first_pin; p < range.first_pin + range.pin_slots; ++p) {
        if (t.lib[p].kind != KIND_PIN) continue;
        trace_pin(run, e, p, pin_number_bit);
        found_nothing = found_nothing && trace_found_nothing(run.follow);
    }
    idle = IdleInstance{};
    if (found_nothing && trace_ground(run.lookup) == before) idle = {e, range, before};
}

}  // namespace

void page_pass(Run& run) {
    Settings& s = run.settings;
    PageTable& t = run.page;
    for (int page = s.first_page; page <= s.last_page; ++page) {
        s.current_page = w16(page);
        s.page_file_name =
            s.multi_page == 1 ? format("%sp%d", s.design_name.c_str(), page) : s.design_name;
        run.console.say(format("Reading file %s\n", s.page_file_name.c_str()));
        open_design_page(run);
        load_page(run.parts, run.lookup, run.settings.page_file_name);
        expand_line_bundles(run.parts, run.index);
        complete_page_index(run.index, run.page);
        begin_design_page(run);
        run.pass.idle = IdleInstance{};
        for (int e = 1; e <= t.pic_count; ++e) {
            run.pass.current_part = w16(e);
            visit_instance(run, e);
        }
        end_design_page(run);
    }
    run.pass.end_time = seconds_of_day(run);
    run.power.signal_count = run.nets.net_count;
    merge_power_net(run.book, "GND", "g");
    merge_power_net(run.book, "Vcc", "v");
}

}  // namespace pavo
