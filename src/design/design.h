// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/element.h"
#include "model/geometry.h"

// The traced design as plain data: what one run read, placed and joined,
// for the writers of every output. Indexes refer into the vectors of Design;
// -1 means "none". Element slots are the page table's slot numbers (slot 0
// is unused, as in the page table).
namespace pavo::design {

// A page the run tried to read.
struct Page {
    int number = 0;         // page number (1 for a one-file design)
    std::string file_name;  // as formed, without ".pic" (e.g. "RADIOp1")
    bool loaded = false;    // false: the file could not be opened
    bool complete = false;  // false: the run ended while on this page
    // The page table as traced: after wire clean-up and bundle expansion,
    // with the lines and labels the run appended while tracing. Index = slot.
    std::vector<Element> elements;
    // Slots of the "def%d" labels the run wrote onto the page.
    std::vector<int> default_labels;
    // Slots of the lines the run laid along part pins, ascending: where a
    // junction dot touches a pin (the clean-up) or the middle of a pin that a
    // trace ended on. They are not part of the drawing.
    std::vector<int> pin_lines;
    // Instances on this page, in slot order.
    std::vector<int> instances;
};

// One part instance element of a page.
struct Instance {
    int page = -1;
    int slot = 0;
    std::string designator;       // as printed ("u1", "r2"); empty for connectors
    std::string type;             // part type, the library file's name ("7400")
    std::string name;             // the instance's name after binding ("u", "GND", "CONN")
    int unit = 1;                 // unit within the package, from 1
    int section = 0;              // drawing section
    int units = 1;                // units of the package
    std::int16_t x = 0, y = 0;    // placement position
    int orientation = 0;          // 0..3, quarter turns as the tracer places pins
    bool pin_number_bit = false;  // member items use the number after a pin text's comma
    bool traced = false;          // the page pass visited it
    bool resolved = false;        // its part type was loaded and has the unit
    bool is_connector = false;    // an off-page connector ("CONN")
    bool is_ground = false;       // a ground symbol (name ending in "GND")
    std::string connector_text;   // an off-page connector's text as traced ("" for none)
    int drawing = -1;             // index into Design::drawings; -1: none (not drawn)
    std::vector<int> pins;        // indexes into Design::pins
};

// A unit's drawing as the library gave it, held once for every instance that
// the run drew with the same elements.
struct PartDrawing {
    // In library coordinates (place with model/geometry.h and the instance's
    // orientation); pins are the KIND_PIN elements.
    std::vector<Element> elements;
    // By element: how far the library reader moved a text's point to the
    // right of where the drawing has it (0 for all others).
    std::vector<std::int16_t> text_shift;
};

// One pin of a traced instance.
struct Pin {
    int instance = -1;
    int lib_slot = 0;    // slot of the pin in the unit's library block
    std::string text;    // the pin text of the drawing ("1a", "A", "CLK,5c")
    std::string item;    // as written after "designator-" in the netlist
    std::string number;  // the pin number: `text` without its designator letter
    Segment placed;      // both ends of the pin segment on the page
    int net = -1;        // index into Design::nets, or -1 in no net
    int power_net = -1;  // index into Design::power_nets for a merged ground
};

enum class MemberKind { pin, connector, power_pin };

// One member of a net, in netlist order.
struct Member {
    MemberKind kind = MemberKind::pin;
    std::string text;        // the item as in the netlist, without its comma
    int instance = -1;       // the instance (pin, power pin, connector)
    int pin = -1;            // pin members: index into Design::pins
    std::string pin_number;  // pin and power-pin members: the pin number
    int page = -1;           // page of the instance
    // Pin and power-pin members: where `text` splits into the part and the
    // pin as the netlist names them (`text` is designator + "-" + item): the
    // designator's length; -1 for a member the run did not split (a
    // connector). The run forms an item from the instance it visits or from
    // the instance a trace ends on, and the two readings can differ (an
    // unnamed instance carries the designator of the one visited before it;
    // a terminal's pin text ends at a NUL): outputs that name the part or pin
    // of a member use designator() and item(), so that they say what the
    // netlist says.
    int designator_size = -1;

    std::string_view designator() const {
        if (designator_size < 0 || static_cast<std::size_t>(designator_size) > text.size())
            return std::string_view(text).substr(0, 0);
        return std::string_view(text).substr(0, static_cast<std::size_t>(designator_size));
    }
    std::string_view item() const {
        if (designator_size < 0 || static_cast<std::size_t>(designator_size) >= text.size())
            return std::string_view(text).substr(0, 0);
        return std::string_view(text).substr(static_cast<std::size_t>(designator_size) + 1);
    }
};

// A page region the follower entered for a net.
struct NetLines {
    int page = -1;
    std::vector<int> slots;  // line slots of that page, ascending
};

struct Net {
    std::string name;             // as written in the netlist
    std::string member_text;      // the member list as stored (items with commas)
    std::vector<Member> members;  // the items of member_text, structured
    std::vector<NetLines> lines;  // lines the follower entered for it
    // The netlist leaves out a net whose list reached the copy limit (the
    // run printed "Too many pins in net"); exports write it whole.
    bool omitted = false;
};

struct PowerNet {
    std::string name;         // as written: "GROUND", "Vcc", or the power name
    std::string member_text;  // as written (no final comma)
    std::vector<Member> members;
    std::vector<NetLines> lines;  // lines of the drawn net that was merged in
};

// One line of the reference list.
struct Reference {
    std::string designator;
    std::string type;
    int nested_flag = 0;  // 1 when the part's drawing holds no nested part
    int units = 1;
    std::string line;  // the list's text after the designator, as written
};

enum class ProblemKind {
    page_not_opened,     // "Can't open this file"
    page_full,           // "Schematic FULL--objects not loaded"
    part_not_loaded,     // "Error in loading", "part not found", format errors, full library
    net_too_long,        // "Too many pins in net": members left out of the netlist
    members_lost,        // the net or page table was full: a trace's result was not filed
    power_name_dropped,  // an eleventh power name
    ground_merge_lost,   // a ground net too long to merge into the power net
    fatal,               // the condition that ended the run
};

// Something that went wrong on the way.
struct Problem {
    ProblemKind kind = ProblemKind::fatal;
    int page = -1;        // index into Design::pages, or -1
    std::string file;     // the file concerned, as the run named it
    std::string subject;  // the part type, net name, pin or power name
    std::string message;  // the console message, without its line end
};

// The condition that ended a run early.
struct Fatal {
    bool ended = false;
    int status = 0;
    std::string message;  // the console message's first line
    int page = -1;
    bool net_error = false;
    std::string start_pin;           // net error: the start item ("u12-3")
    std::vector<int> stack_lines;    // net error: line slots on the follower's stack
    std::vector<int> entered_lines;  // net error: every line the trace had entered
    std::string reason;  // the whole console message on one line ("" when it is one line)
};

// When the netlist was written, as its header gives it.
struct RunTime {
    unsigned hour = 0, minute = 0;             // first clock reading
    unsigned month = 1, day = 1, year = 1900;  // second clock reading
    int weekday = -1;                          // 0 = Sunday
    double processing_time = 0.0;              // seconds, as the summary gives it
};

struct Design {
    std::string name;             // design root name as in the netlist header
    bool pin_designators = true;  // p mode (false: n mode)
    std::string library_path;
    std::vector<Page> pages;
    std::vector<Instance> instances;
    std::vector<PartDrawing> drawings;  // distinct unit drawings (Instance::drawing)
    std::vector<Pin> pins;
    std::vector<Net> nets;  // drawn nets in table order
    std::vector<PowerNet> power_nets;
    std::vector<Reference> references;
    std::vector<std::string> drawing_errors;  // the netlist's error block
    int signal_count = 0;                     // "Number of signals found"
    RunTime time;
    std::vector<Problem> problems;
    int part_files_read = 0;  // part types whose file could be opened
    Fatal fatal;
};

// The drawing of an instance: an empty one where it has none (or its index
// is out of range, in a damaged design).
inline const PartDrawing& drawing_of(const Design& design, const Instance& instance) {
    static const PartDrawing none;
    const int d = instance.drawing;
    return d >= 0 && d < static_cast<int>(design.drawings.size()) ? design.drawings[d] : none;
}

}  // namespace pavo::design
