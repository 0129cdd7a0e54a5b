// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/electrical_nets.h"
#include "design/page_view.h"
#include "export/board/board_netlist.h"

// Conversion of a traced design to a KiCad 9 project: a root schematic with
// one hierarchical sheet per page, a schematic file per page, a symbol
// library made from the part drawings, the table that names it, and the
// report of what had to change so that KiCad joins what PAVO joined.
namespace pavo {

struct KicadFile {
    std::string path;  // relative to the output folder ("RADIO.kicad_sch")
    std::string text;
};

struct KicadConversion {
    std::vector<KicadFile> files;
    int changes = 0;  // entries of the report
};

constexpr const char* KICAD_REPORT = "conversion.txt";

// `board` gives the values and footprints of the parts (from the parts map),
// `parts` the pads that become the symbols' pin numbers.
KicadConversion convert_to_kicad(const design::Design& d, const BoardNetlist& board,
                                 const design::PartsMap& parts);
// The same from the design's page views (index = page) and electrical nets,
// when the caller has them already.
KicadConversion convert_to_kicad(const design::Design& d, const BoardNetlist& board,
                                 const design::PartsMap& parts,
                                 const std::vector<design::PageView>& views,
                                 const design::ElectricalNets& nets);

}  // namespace pavo
