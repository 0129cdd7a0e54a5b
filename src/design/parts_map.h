// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

// What a user's parts map adds to the drawing: footprints, values and the
// pads of pins, per part type and per designator (a designator's entry wins).
namespace pavo::design {

struct PartInfo {
    std::string footprint;
    std::string kicad_footprint;  // for the KiCad netlist only ("lib:name"); else `footprint`
    std::string value;
    std::map<std::string, std::string> pads;  // pin number or text -> pad
};

struct PartsMap {
    std::string file;  // where it was read from; empty: no map
    std::map<std::string, PartInfo> types;
    std::map<std::string, PartInfo> designators;
};

}  // namespace pavo::design
