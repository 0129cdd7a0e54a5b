// SPDX-License-Identifier: MIT
#include "trace/follower.h"

#include "drawing/wire_cleanup.h"
#include "index/pin_layer.h"
#include "index/slot_walk.h"
#include "library/part_lookup.h"
#include "model/joining_rules.h"
#include "model/strings.h"
#include "trace/pin_names.h"
#include "trace/scan_memos.h"
#include "trace/stacked_runs.h"
#include "trace/trace_walks.h"
#include "trace/tracer.h"

namespace pavo {

namespace {

// Does a text touch the segment: its point, or for an added label its second point?
bool text_on(const Element& text, const Segment& s) {
    if (near_segment(text.xu, text.yu, s, 1)) return true;
    return text.ref == DEF_NET_MARK && near_segment(text.xv, text.yv, s, 1);
}

void name_net(Tracer& tracer, int slot) {
    FollowState& f = tracer.follow;
    f.net_named = 1;
    f.net_name = tracer.parts.page.pic[slot].name;
    f.net_name_slot = slot;
}

// Ends the run on wiring that the follower cannot get out of.
[[noreturn]] void net_error(Tracer& tracer) {
    design::Fatal& fatal = tracer.record.design.fatal;
    fatal.net_error = true;
    fatal.start_pin = without_comma(tracer.follow.start_pin);
    fatal.message = format("Net error----check schematic near pin %s for error:",
                           tracer.follow.start_pin.c_str());
    for (int top = 0; top + FRAME_WORDS <= tracer.follow.follow_top; top += FRAME_WORDS) {
        const int line = tracer.follow.follow_stack[top + 5];
        if (line > 0) fatal.stack_lines.push_back(line);
    }
    if (tracer.follow.current_line_index > 0)
        fatal.stack_lines.push_back(tracer.follow.current_line_index);
    fatal.entered_lines.assign(tracer.record.entered.begin(), tracer.record.entered.end());
    tracer.parts.console.say(format("Net error----check schematic near pin %s for error:\n",
                                    tracer.follow.start_pin.c_str()));
    static const char* const HINTS[] = {"   a) no connector dot at line junction\n",
                                        "   b) break in line\n",
                                        "   c) line too small (less than 2 screen pixels)\n",
                                        "You may want to re-draw this net!\n"};
    fatal.reason = fatal.message;
    for (const char* hint : HINTS) {
        tracer.parts.console.say(hint);
        std::string_view line = hint;
        line.remove_prefix(line.find_first_not_of(' '));
        line.remove_suffix(1);  // the line end
        fatal.reason += " ";
        fatal.reason += line;
    }
    tracer.parts.console.end(EXIT_FATAL);
}

// Makes line k the current line and follows it one level deeper.
void branch_to(Tracer& tracer, int k) {
    FollowState& f = tracer.follow;
    const Element& line = tracer.parts.page.pic[k];
    if (++f.branches > BRANCH_LIMIT) net_error(tracer);
    if (tracer.record.detailed) tracer.record.entered.push_back(w16(k));
    follow_push(tracer);
    f.current_line = {line.xu, line.yu, line.xv, line.yv};
    f.previous_line_index = f.current_line_index;
    f.current_line_index = w16(k);
    follow_net(tracer);
    follow_pop(tracer);
}

}  // namespace

void follow_push(Tracer& tracer) {
    FollowState& f = tracer.follow;
    if (f.follow_top > FOLLOW_LIMIT) net_error(tracer);
    std::int16_t* frame = &f.follow_stack[f.follow_top];
    frame[0] = f.scan_index;
    frame[1] = f.current_line.xu;
    frame[2] = f.current_line.yu;
    frame[3] = f.current_line.xv;
    frame[4] = f.current_line.yv;
    frame[5] = f.current_line_index;
    frame[6] = f.previous_line_index;
    f.follow_top += FRAME_WORDS;
}

void follow_pop(Tracer& tracer) {
    FollowState& f = tracer.follow;
    f.follow_top -= FRAME_WORDS;
    if (f.follow_top < 0) {
        tracer.parts.console.say("Stack underflow\n");
        tracer.parts.console.end(EXIT_FATAL);
    }
    const std::int16_t* frame = &f.follow_stack[f.follow_top];
    f.scan_index = frame[0];
    f.current_line = {frame[1], frame[2], frame[3], frame[4]};
    f.current_line_index = frame[5];
    f.previous_line_index = frame[6];
}

bool lines_touch(const PageTable& t, int k, const Segment& s) {
    const Element& line = t.pic[k];
    return rules::lines_touch<rules::Wrapped16>(Segment{line.xu, line.yu, line.xv, line.yv}, s);
}

int find_dot_line(const PageLookup& lookup, std::int16_t px, std::int16_t py, const Segment& s) {
    const PageTable& t = lookup.page;
    if (!rules::dot_in_reach<rules::Wrapped16>(px, py, s)) return 0;
    int k = 0;
    for (SlotWalk walk(lookup, Segment{px, py, px, py}, collect_lines_through); walk.next(k);) {
        const Element& line = t.pic[k];
        if (line.kind != KIND_LINE) continue;
        if (rules::dot_leads_to<rules::Wrapped16>(px, py, s,
                                                  Segment{line.xu, line.yu, line.xv, line.yv}))
            return k;
    }
    return 0;
}

namespace {

// What a visit of an instance by the first scan did.
enum class Terminal {
    NO_PIN,     // no pin touches the line: nothing changed
    SAME_LINE,  // the pin found is the line itself: only the terminal item, which
                // the next such visit replaces, changed
    FOLLOWED,   // the pin was taken (or named the start pin): anything may have changed
};

Terminal visit_terminal(Tracer& tracer);

}  // namespace

void find_terminal(Tracer& tracer) {
    visit_terminal(tracer);
}

namespace {

Terminal visit_terminal(Tracer& tracer) {
    FollowState& f = tracer.follow;
    PageTable& page = tracer.parts.page;
    LibraryTables& t = tracer.parts.tables;
    f.net_named = 0;
    const int e = f.scan_index;
    PinRange range = find_part(tracer.parts, e);
    const Element& inst = page.pic[e];
    const int ref_number = inst.ref_number();
    const bool pin_number_bit = inst.pin_number_bit();
    const Placement place{inst.xu, inst.yu};
    const int orientation = inst.word_orientation();
    const Segment saved = f.current_line;

    int pin = -1;
    if (const InstancePins* cached = cached_pins(tracer.lookup, tracer.lookup.index.trace_pins, e,
                                                 range, place, orientation)) {
        pin = first_pin_touching(tracer.lookup.index.trace_pins, *cached, saved,
                                 tracer.lookup.index.work);
    } else {
        for (int i = range.first_pin; i < range.first_pin + range.pin_slots; ++i) {
            const Element& p = t.lib[i];
            tracer.lookup.index.work += 1;
            if (p.kind_word() == KIND_PIN &&
                pin_touches_line(place, p, saved.xu, saved.yu, saved.xv, saved.yv, orientation)) {
                pin = i;
                break;
            }
        }
    }
    if (pin < 0) return Terminal::NO_PIN;

    std::string pin_text = pin_name(tracer.parts, pin, pin_number_bit);
    if (f.pins_found == 0) {
        // "%s%d-%s" of the name, the reference number and the pin.
        std::string designator(c_text(inst.name));
        append_decimal(designator, ref_number);
        const std::string item(c_text(pin_text));
        f.terminal_item = designator + '-' + item;
        if (tracer.record.detailed) {
            tracer.record.terminal = {design::MemberKind::pin,
                                      static_cast<int>(designator.size()),
                                      without_comma(f.terminal_item),
                                      tracer.record.page,
                                      e,
                                      pin};
            tracer.record.terminal_pin = {t.lib[pin].name,
                                          place_segment(place, t.lib[pin], orientation)};
        }
    }
    if (f.terminal_item == f.start_pin) {
        f.terminal_item.clear();
        tracer.record.terminal = MemberRef{};
        tracer.record.terminal_pin = TerminalPin{};
        // An instance stacked on this one names another item with this pin:
        // it goes on unless the pin is the line itself.
        if (place_segment(place, t.lib[pin], orientation) == saved) return Terminal::SAME_LINE;
        f.pin_elsewhere = true;
        return Terminal::FOLLOWED;
    }
    follow_push(tracer);
    f.current_line = place_segment(place, t.lib[pin], orientation);
    if (f.current_line == saved) {
        follow_pop(tracer);
        return Terminal::SAME_LINE;
    }
    f.pins_found = 1;
    f.pin_elsewhere = true;
    if (f.first_terminal.empty()) {
        f.first_terminal = f.terminal_item;
    } else if (f.first_terminal == f.terminal_item) {
        f.terminal_repeats += 1;
    }

    const Segment& pin_line = f.current_line;
    int m = 0;
    for (SlotWalk walk(tracer.lookup, pin_line, collect_texts_near); walk.next(m);) {
        if (page.pic[m].kind == KIND_TEXT && text_on(page.pic[m], pin_line)) {
            name_net(tracer, m);
            break;
        }
    }
    if (f.net_named == 0) {
        for (SlotWalk walk(tracer.lookup, pin_line, collect_dots_near); walk.next(m);) {
            Element& dot = page.pic[m];
            if (dot.kind != KIND_DOT || dot.xv != 0) continue;
            if (!near_segment(dot.xu, dot.yu, pin_line, 1)) continue;
            if (rules::ends_within<rules::Wrapped16>(dot.xu, dot.yu, pin_line.xu, pin_line.yu,
                                                     PIN_DOT_TOL) ||
                rules::ends_within<rules::Wrapped16>(dot.xu, dot.yu, pin_line.xv, pin_line.yv,
                                                     PIN_DOT_TOL))
                continue;
            // On a full page table the line is not added and the dot stays unused.
            if (page.pic_last + 1 < PIC_SLOTS) {
                tracer.parts.console.say(format("adding line %d at terminal: %s\n",
                                                page.pic_last + 1, f.terminal_item.c_str()));
                append_pic_element(page, line_element(pin_line));
                page.pic_count = page.pic_last;
                note_pin_line(tracer.record, page.pic_last);
                dot.xv = 1;
            }
            break;
        }
    }
    follow_pop(tracer);
    return Terminal::FOLLOWED;
}

// What the first scan of a line did.
struct FirstScan {
    bool named = false;    // it named the net
    bool indexed = false;  // the index's walk went through to its end
    bool pin = false;      // a visit found a pin
};

// The first scan of the current line: texts and ground symbols that name the
// net, and instances with a terminal pin.
FirstScan first_scan(Tracer& tracer) {
    FollowState& f = tracer.follow;
    PageTable& t = tracer.parts.page;
    FirstScan scan;
    f.scan_index = 1;
    SlotWalk walk(tracer.lookup, f.current_line, collect_first_scan, first_scan_changed);
    while (walk.next(f.scan_index)) {
        const Element& e = t.pic[f.scan_index];
        f.net_named = 0;
        if (e.kind == KIND_DELETED) continue;
        if (e.kind == KIND_TEXT) {
            if (text_on(e, f.current_line)) {
                name_net(tracer, f.scan_index);
                scan.named = true;
                return scan;
            }
            continue;
        }
        if (ends_with_gnd(e.name) && near_segment(e.xu, e.yu, f.current_line, 1)) {
            name_net(tracer, f.scan_index);
            scan.named = true;
            return scan;
        }
        if (!e.is_part() || name_is(e.name, "GND") || name_is(e.name, "CONN")) continue;
        const Terminal visit = visit_terminal(tracer);
        if (visit != Terminal::NO_PIN) scan.pin = true;
        if (f.net_named == 1) {
            scan.named = true;
            return scan;
        }
        // Instances stacked on this one would each find the same pin and do
        // what this visit did, each undoing the one before: only the last
        // one's terminal item stays.
        if (visit != Terminal::FOLLOWED && walk.indexed()) {
            const int last = instance_run_end(tracer.lookup, f.scan_index);
            if (last > f.scan_index) {
                if (visit == Terminal::SAME_LINE) {
                    f.scan_index = w16(last);
                    f.net_named = 0;
                    visit_terminal(tracer);
                }
                walk.skip_past(last);
            }
        }
    }
    scan.indexed = walk.indexed();
    return scan;
}

}  // namespace

void follow_net(Tracer& tracer) {
    FollowState& f = tracer.follow;
    PageTable& t = tracer.parts.page;
    // The page pass starts every trace with an empty stack.
    if (f.follow_top == 0) f.branches = 0;
    f.net_named = 0;

    // A line entered again (as each tooth of a comb, or its back, is by every
    // trace that reaches the comb) is scanned alike on the same ground.
    if (!replay_first_scan(tracer.lookup, f)) {
        const bool counting = counting_terminals(tracer.lookup, f);
        const TraceGround before = trace_ground(tracer.lookup);
        const std::int16_t repeats = f.terminal_repeats;
        const FirstScan scan = first_scan(tracer);
        if (scan.named) return;
        if (scan.indexed && (!scan.pin || counting))
            remember_first_scan(tracer.lookup, f, before, !scan.pin,
                                w16(f.terminal_repeats - repeats));
    }

    if (f.terminal_repeats > REPEAT_LIMIT) return;

    for (SlotWalk walk(tracer.lookup, f.current_line, collect_line_scan);
         walk.next(f.scan_index);) {
        const Element& e = t.pic[f.scan_index];
        if (e.kind == KIND_LINE) {
            if (lines_touch(t, f.scan_index, f.current_line) &&
                f.scan_index != f.current_line_index && f.scan_index != f.previous_line_index) {
                branch_to(tracer, f.scan_index);
                if (f.net_named == 1) return;
            }
        } else if (e.kind == KIND_DOT) {
            bool touches = false;
            const int k = dot_line_of(tracer.lookup, f.scan_index, f.current_line, touches);
            if (k != 0 && k != f.current_line_index && k != f.previous_line_index && !touches) {
                branch_to(tracer, k);
                if (f.net_named == 1) return;
            } else if (walk.indexed()) {
                // Dots stacked on this one lead nowhere either.
                walk.skip_past(dot_run_end(tracer.lookup, f.scan_index));
            }
        }
    }
}

}  // namespace pavo
