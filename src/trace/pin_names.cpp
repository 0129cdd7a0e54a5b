// SPDX-License-Identifier: MIT
#include "trace/pin_names.h"

#include "library/part_library.h"
#include "model/strings.h"

namespace pavo {

std::string pin_name(const PartLibrary& parts, int k, bool pin_number_bit) {
    const std::string& s = parts.tables.lib[k].name;
    std::size_t comma = s.find(',');
    if (comma == std::string::npos) return s + ",";
    std::string designator = parts.no_pin_designators == 0 ? right_chars(s, 1) : std::string();
    if (pin_number_bit) {
        std::string number = s.substr(comma + 1);
        if (!number.empty()) number.pop_back();
        return number + designator + ",";
    }
    return s.substr(0, comma) + designator + ",";
}

}  // namespace pavo
