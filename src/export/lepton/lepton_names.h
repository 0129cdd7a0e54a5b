// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

// Net names as Lepton EDA reads them. Every PAVO net name is written by the
// one text rule (`lepton_text`); a name is then changed only where Lepton
// would read it otherwise, and each change is listed in the report:
//   - a ':' becomes '_': in a net= attribute ("GROUND:7") Lepton ends the
//     name at its first ':';
//   - a name that would come out as another PAVO net's Lepton name gets
//     "_2" (or the next free number): Lepton joins nets of one name.
namespace pavo::lepton {

struct NetNames {
    std::map<std::string, std::string> of;  // PAVO name -> Lepton name
    std::vector<std::string> renames;       // report lines, UTF-8

    // The Lepton name of a PAVO net name (one not given to `net_names` is
    // written by the text rule alone).
    std::string operator()(const std::string& pavo_name) const;
};

// The Lepton names of the design's net names, in the order given (earlier
// names keep theirs).
NetNames net_names(const std::vector<std::string>& pavo_names);

// A pin number as the Lepton files hold it: `pin_number_value`'s word,
// written by the text rule, with ';' (a separator of net= pin lists) as '_'.
std::string lepton_pin_number(const std::string& number);

}  // namespace pavo::lepton
