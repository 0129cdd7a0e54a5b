// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/parts_map.h"

// The design as a circuit board sees it: components with their footprints,
// values and pads, and nets of component pads. Shared by the KiCad and tEDAx
// netlists and the parts list.
namespace pavo {

struct BoardComponent {
    std::string designator;
    std::string type;             // the part type, the library file's name
    std::string value;            // the map's value, else the part type
    std::string footprint;        // the map's footprint, "" without one
    std::string kicad_footprint;  // the map's KiCad footprint, else `footprint`
};

struct BoardNode {
    std::string designator;
    std::string pad;
    // Where the drawing has the pad: its pins (indexes into Design::pins) and
    // the instances of power pins the drawing does not show.
    std::vector<int> pins = {};
    std::vector<int> instances = {};
    bool operator==(const BoardNode& o) const { return designator == o.designator && pad == o.pad; }
};

struct BoardNet {
    std::string name;
    std::vector<BoardNode> nodes;  // in netlist order, each once
};

struct BoardNetlist {
    std::vector<BoardComponent> components;  // in drawing order, each designator once
    std::vector<BoardNet> nets;              // drawn nets, then power nets; names unique
    std::vector<BoardNode> unconnected;      // pads of drawn pins in no net
    std::vector<std::string> warnings;       // what a user should know, one line each
};

// Builds the board view. Its nets are the design's electrical nets
// (design/electrical_nets.h) with pads for nodes: nets of the same name or
// sharing a pad are one net, each pad listed once; off-page connectors are
// left out; a net the netlist leaves out for its length is kept whole.
BoardNetlist board_netlist(const design::Design& d, const design::PartsMap& parts);

// The pad a parts map's `pads` gives a pin: by its number, else by its text
// (UTF-8); "" when the map names neither.
std::string pad_in_map(const std::map<std::string, std::string>& pads, const std::string& number,
                       const std::string& text);

// Natural order of designators: "r2" before "r10".
bool natural_less(const std::string& a, const std::string& b);

}  // namespace pavo
