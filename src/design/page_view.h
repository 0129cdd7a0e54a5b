// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"
#include "model/geometry.h"

// One page of the traced design as every output that draws or judges it
// reads it: which of the page's elements the drawing has and which the run
// added, each instance's pins placed with their outer ends, each off-page
// connector with the side it is wired from and the net it carries, and the
// nets on the page with their lines, pins, dots, labels and connectors.
// Built once per page from the design (no copy of the page's elements: slots
// refer to Design::pages[page].elements), in time linear in the page.
namespace pavo::design {

// What a page slot is beyond its element, as bits.
constexpr std::uint8_t SLOT_PIN_LINE = 1;       // a line the run laid along a pin
constexpr std::uint8_t SLOT_DEFAULT_LABEL = 2;  // a "def" label the run wrote

// A pin of an instance of the page, placed.
struct ViewPin {
    int pin = -1;       // index into Design::pins
    int instance = -1;  // index into Design::instances
    Point outer;        // the end away from the part's body, where wires meet it
    Point inner;        // the other end
    int net = -1;       // the page net (index into PageView::nets) it is drawn in, or -1
};

// The side of an off-page connector that its wire meets, as the run tests it
// (from the connector's point, a little to the left, then to the right).
enum class Side : std::uint8_t { none, left, right };

struct ViewConnector {
    int instance = -1;
    Side side = Side::none;
    int wire = 0;  // the page slot of the line it is wired from (0: none, or a part's pin)
    // The net it carries (index into PageView::nets) and the text it carries,
    // as the run took it off the page; -1 and "" for none: a connector that
    // the run found no text for ("Can't find pin no. for connector") carries
    // no net, whatever its wire does.
    int net = -1;
    std::string text;
};

// An instance of the page: its pins, and its connector entry if it is one.
struct ViewInstance {
    int instance = -1;  // index into Design::instances
    int first_pin = 0;  // its pins: PageView::pins[first_pin, first_pin + pin_count)
    int pin_count = 0;
    int connector = -1;  // index into PageView::connectors, or -1
};

// One net on the page (a name once: a net the table split is one), in
// netlist order, power nets last.
struct ViewNet {
    std::string name;
    std::vector<int> lines;       // page slots of its lines
    std::vector<int> pins;        // its member pins: indexes into PageView::pins
    std::vector<int> labels;      // slots of the labels the run wrote for it
    std::vector<int> dots;        // slots of junction dots on its lines
    std::vector<int> connectors;  // indexes into PageView::connectors
};

struct PageView {
    int page = -1;
    std::vector<std::uint8_t> marks;  // by slot: SLOT_* bits
    // By slot: the page net of a line, dot or written label, or -1.
    std::vector<int> net_of_slot;
    std::vector<ViewInstance> instances;  // as Page::instances
    std::vector<ViewPin> pins;
    std::vector<ViewConnector> connectors;
    std::vector<ViewNet> nets;

    bool pin_line(int slot) const { return mark(slot) & SLOT_PIN_LINE; }
    bool default_label(int slot) const { return mark(slot) & SLOT_DEFAULT_LABEL; }
    int net_of(int slot) const {
        return slot > 0 && slot < static_cast<int>(net_of_slot.size()) ? net_of_slot[slot] : -1;
    }

  private:
    std::uint8_t mark(int slot) const {
        return slot > 0 && slot < static_cast<int>(marks.size()) ? marks[slot] : 0;
    }
};

// Indexes out of range (a damaged design) are passed over.
PageView build_page_view(const Design& design, int page);
// Every page's view (index = page), with one pass over the nets.
std::vector<PageView> build_page_views(const Design& design);

// The outer end of Design::pins[pin] (where wires meet it): the end farther
// from the middle of its part's body (model/part_body.h).
Point pin_outer_end(const Design& design, int pin);

// A text of a part drawing where the drawing has it (the library reader
// moves some texts' points; `index` is the text's place in the elements).
Point drawn_text_point(const PartDrawing& drawing, std::size_t index);

// How a pin is written as a net member: "u1-2b" (a connector: its designator).
std::string member_item(const Design& design, const Pin& pin);

}  // namespace pavo::design
