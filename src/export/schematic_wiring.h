// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "design/electrical_nets.h"
#include "design/page_view.h"
#include "export/wire.h"
#include "export/wire_index.h"

// The wiring of one page for a schematic editor: PAVO's lines as the editor's
// wires, edited so that the editor's joining rules give the nets PAVO traced,
// each net named. Every converter (Lepton EDA, KiCad) uses this one module;
// positions are in drawing units of the page, y down as drawn.
//
// The editors join a wire at its ends only: two ends that coincide, a wire
// end on the middle of a straight wire, a pin's active end on either. Lepton
// joins an end on a middle by itself; a KiCad writer places a junction at
// each such point (see `junctions`).
namespace pavo::wiring {

// "(x,y)", for the conversion report.
std::string at_text(Spot p);

// A value that fits on one line of a file or report: control characters
// become blanks, trailing blanks go, and an empty value becomes "?".
std::string one_line(const std::string& text);

// The two ends of a pin in library coordinates.
struct PinEnds {
    Spot active;  // where wires attach: the outer end (model/part_body.h)
    Spot inner;   // the other end
};
PinEnds pin_ends(const Element& pin, const std::vector<Element>& drawing);

// Place a library point for an instance at (x, y) in the given orientation.
Spot place_spot(int x, int y, Spot lib, int orientation);

// A change made to the drawing, for the conversion report.
struct Change {
    Spot at;
    std::string what;
};

// A pin as the editor places it, with the net PAVO put it in.
struct PagePin {
    int pin = -1;       // index into Design::pins
    int instance = -1;  // index into Design::instances
    Spot active, inner;
    std::string key;  // PAVO's net name for it ("" for none)
};

struct PageWiring {
    std::vector<Wire> wires;
    std::vector<Change> changes;
    std::set<int> label_slots;  // page texts that became net labels
    std::vector<int> groups;    // groups(wires, pins), which the conversion ends with
};

// How the report names the editor, its wires ("Lepton", "net") and a pin's
// number in the editor's files.
struct Target {
    std::string tool;
    std::string wire;
    std::function<std::string(const design::Pin&)> pin_number;
};

// The pins of a page's instances, placed from the library pin ends that
// `ends_of` gives for an instance (nullptr: the instance has no symbol), each
// keyed by its electrical net (a pin is one node: design/electrical_nets.h).
using PinShapes = std::function<const std::vector<PinEnds>*(int instance)>;
std::vector<PagePin> page_pins(const design::Design& d, int page, const PinShapes& ends_of,
                               const design::ElectricalNets& nets);

// The editors' joining rules over wires and pins: a group number per wire,
// then per pin (wires first).
std::vector<int> groups(const std::vector<Wire>& wires, const std::vector<PagePin>& pins);

// Points where a wire end or a pin's active end lies on the middle of a
// straight wire: KiCad joins there only with a junction. Sorted, each once.
std::vector<Spot> junctions(const WireIndex& wires, const std::vector<PagePin>& pins);

// For each point, the groups (numbers of `groups(wires, pins)`, given as
// `group`) that a pin end placed there would join by the editors' rules:
// wires with an end on it or holding it in their middle, pins with their
// active end on it. Sorted, each once.
std::vector<std::vector<int>> groups_meeting(const WireIndex& wires,
                                             const std::vector<PagePin>& pins,
                                             const std::vector<int>& group,
                                             const std::vector<Spot>& points);

// Per wire, whether each end (a, b) is loose: no other wire ends on it or
// holds it, and no pin's active end is on it (the editors mark such an end).
std::vector<std::array<bool, 2>> loose_ends(const WireIndex& wires,
                                            const std::vector<PagePin>& pins);

// For each point, the nearest point within `tol` of it (in x and in y, the
// fewest steps first) where a pin end would meet a wire: a wire end or a point
// on the middle of a horizontal or vertical wire; the point itself for none.
std::vector<Spot> wire_points_near(const WireIndex& wires, const std::vector<Spot>& points,
                                   int tol);

// A page file's own name (its folders left out), fit for a file name.
std::string page_stem(const std::string& file_name);

// Nets that PAVO's netlist keeps apart but that share a pin (its nets are
// filed pin pair by pin pair): a pin is one node, so they are one net in a
// converted schematic; and a pin that one net lists twice, which is one pin
// there. One report line each ("page (x,y): ...", at the pin's outer end).
std::vector<std::string> join_notes(const design::Design& d, const design::ElectricalNets& nets);

// The wire an off-page connector attaches to: the first that passes the
// point where the connector looks for its wire (left, then right); -1 for none.
int connector_wire(const std::vector<Wire>& wires, const design::Instance& connector);

// Per page, the lines that PAVO's nets file there: (page slot, index into
// Design::nets), in the nets' order. Built once for all pages.
using LineNets = std::vector<std::vector<std::pair<int, int>>>;
LineNets line_nets(const design::Design& d);

// One page's wiring converted; `view` is the page's view (design/page_view.h),
// `line_nets` those of the design.
PageWiring convert_wiring(const design::Design& d, const design::PageView& view,
                          const std::vector<PagePin>& pins, const LineNets& line_nets,
                          const Target& target);

}  // namespace pavo::wiring
