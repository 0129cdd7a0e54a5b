// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/electrical_nets.h"
#include "design/page_view.h"

// Conversion of a traced design to Lepton EDA: a schematic per page, a
// symbol per part type, the configuration that finds them, and the report of
// what had to change so that Lepton's netlister gives PAVO's nets.
namespace pavo {

struct LeptonFile {
    std::string path;  // relative to the output folder ("sym/7400.sym")
    std::string text;
};

struct LeptonConversion {
    std::vector<LeptonFile> files;  // the configuration, symbols, pages, report
    int changes = 0;                // entries of the report
};

constexpr const char* LEPTON_REPORT = "conversion.txt";
constexpr const char* LEPTON_SYMBOL_FOLDER = "sym";

LeptonConversion convert_to_lepton(const design::Design& d);
// The same from the design's page views (index = page) and electrical nets,
// when the caller has them already.
LeptonConversion convert_to_lepton(const design::Design& d,
                                   const std::vector<design::PageView>& views,
                                   const design::ElectricalNets& nets);

}  // namespace pavo
