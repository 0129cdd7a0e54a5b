#pragma once

#include <set>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/electrical_nets.h"
#include "export/lepton_symbols.h"

// The wiring of one page for Lepton EDA: PAVO's lines as Lepton nets, edited
// so that Lepton's joining rules give the nets PAVO traced, each net named.
namespace pavo::lepton {

// A net segment and the attribute objects attached to it (file text).
struct Wire {
    Spot a, b;
    int origin = 0;  // the page slot of the line it came from; 0 for an added one
    std::string attributes;
};

// A change made to the drawing, for the conversion report.
struct Change {
    Spot at;
    std::string what;
};

// A pin as Lepton places it, with the net PAVO put it in.
struct PagePin {
    int pin = -1;       // index into Design::pins
    int instance = -1;  // index into Design::instances
    Spot active, inner;
    std::string key;  // PAVO's net name for it ("" for none)
};

struct PageWiring {
    std::vector<Wire> wires;
    std::vector<Change> changes;
    std::set<int> label_slots;  // page texts that became netname attributes
};

// The pins of a page's instances as Lepton places them, each keyed by its
// electrical net (a pin is one node: design/electrical_nets.h).
std::vector<PagePin> page_pins(const design::Design& d, int page, const SymbolSet& symbols,
                               const design::ElectricalNets& nets);
// Lepton's joining rules over wires and pins: a group number per wire, then
// per pin (wires first).
std::vector<int> lepton_groups(const std::vector<Wire>& wires, const std::vector<PagePin>& pins);

PageWiring convert_wiring(const design::Design& d, int page, const std::vector<PagePin>& pins);

}  // namespace pavo::lepton
