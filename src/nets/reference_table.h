// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pavo {

class Console;
struct DesignRecord;

constexpr int MAX_REFS = 509;

// Reference designators of the 'u' instances, in order of first appearance.
struct RefTable {
    std::int16_t ref_count = 0;
    std::vector<std::string> ref_names = std::vector<std::string>(MAX_REFS + 1);
    std::vector<std::string> ref_lines = std::vector<std::string>(MAX_REFS + 1);
};

// Lists a designator once (and in the record's references); the 510th
// distinct one ends the run.
void add_reference(RefTable& refs, DesignRecord& record, Console& console, int flag,
                   const std::string& designator, const std::string& type_name, int units);

}  // namespace pavo
