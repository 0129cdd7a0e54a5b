// SPDX-License-Identifier: MIT
#include "nets/reference_table.h"

#include "model/strings.h"
#include "record/console.h"
#include "record/design_record.h"

namespace pavo {

void add_reference(RefTable& r, DesignRecord& record, Console& console, int flag,
                   const std::string& designator, const std::string& type_name, int units) {
    for (int i = 1; i <= r.ref_count; ++i)
        if (r.ref_names[i] == designator) return;
    r.ref_count += 1;
    if (r.ref_count > MAX_REFS) {
        console.say("Too many reference numbers\n");
        console.end(EXIT_FATAL);
    }
    r.ref_names[r.ref_count] = designator;
    r.ref_lines[r.ref_count] = format("%s %d %d", type_name.c_str(), flag, units);
    record.design.references.push_back(
        {designator, type_name, flag, units, r.ref_lines[r.ref_count]});
}

}  // namespace pavo
