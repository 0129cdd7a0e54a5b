// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "design/design.h"
#include "model/geometry.h"
#include "model/tables.h"

namespace pavo {

// A net member as the run files it: the item and where it came from on the
// page. Turned into a design::Member when the design is finished.
struct MemberRef {
    design::MemberKind kind = design::MemberKind::pin;
    // Pin and power-pin members: the run forms `text` as designator + "-" +
    // item, and this is the designator's length; -1 for a connector.
    int designator_size = -1;
    std::string text;   // the item without its comma
    int page = -1;      // index into Design::pages
    int slot = 0;       // the instance's page slot
    int lib_slot = -1;  // pin members: the pin's library slot
    // Terminal members: index into DesignRecord::terminal_pins; -1 for none.
    int terminal_pin = -1;

    // The part of `text` after the designator and its dash ("" for none).
    std::string_view item() const;
};

// A terminal member's pin as the trace found it. A page can bind an
// instance to a part type before the type is loaded; the instance then had
// no pins when it was visited, yet a later trace ends on one.
struct TerminalPin {
    std::string text;
    Segment placed;
};

// What the run notes on the way for the traced design, beside the tables
// that the netlist is written from.
struct DesignRecord {
    // Off: only what the netlist, the reference list and --strict need (nets
    // as text, references, problems); no page snapshots, instances, pins or
    // structured members.
    bool detailed = true;
    design::Design design;
    int page = -1;             // index of the page being traced
    bool page_opened = false;  // the current page's file could be opened
    // Per page: instance index of each slot (-1 where no instance).
    std::vector<std::vector<int>> instance_at;
    // The design's part drawings by the hash of their elements and text
    // shifts (model/element_hash.h): the indexes into Design::drawings.
    std::unordered_map<std::size_t, std::vector<int>> drawings_by_hash;
    // On the current page: the drawing last filed for library slots
    // [begin, end), by begin * LIB_SLOTS + end.
    std::unordered_map<int, int> drawing_at_slots;
    // Per net of the net table, the members of its list, in list order.
    std::vector<std::vector<MemberRef>> net_refs =
        std::vector<std::vector<MemberRef>>(MAX_NETS + 1);
    // Per net of the net table, the lines its traces entered.
    std::vector<std::vector<design::NetLines>> net_lines =
        std::vector<std::vector<design::NetLines>>(MAX_NETS + 1);
    std::array<std::vector<MemberRef>, MAX_POWER_NETS> power_refs{};
    std::array<std::vector<design::NetLines>, MAX_POWER_NETS> power_lines{};
    // The pins of the terminal members filed (MemberRef::terminal_pin).
    std::vector<TerminalPin> terminal_pins;
    // The trace in progress: its start, its terminal and the terminal's pin.
    MemberRef start;
    MemberRef terminal;
    TerminalPin terminal_pin;
    std::vector<std::int16_t> entered;
    // The last text said on the console, for the condition that ends a run.
    std::string last_said;
    // Problems noted so far (kind, page, file, subject), each noted once.
    std::set<std::tuple<int, int, std::string, std::string>> problems_noted;
};

// Notes something that went wrong on the way; a repeat of the same kind and
// subject on the same page is noted once.
void note_problem(DesignRecord& record, design::ProblemKind kind, const std::string& file,
                  const std::string& subject, const std::string& message);
// Notes that the run laid a line along a part pin at `slot` of the current
// page (the clean-up at a junction dot, the trace at a terminal).
void note_pin_line(DesignRecord& record, int slot);
// The member as the design gives it: instance and pin found by page slot.
design::Member resolve_member(const DesignRecord& record, const MemberRef& ref);
// Cuts the final comma (if any) off a member item.
std::string without_comma(const std::string& item);

}  // namespace pavo
