// SPDX-License-Identifier: MIT
#include "state/ref_list.h"

#include "model/strings.h"
#include "state/run.h"

namespace pavo {

void add_reference(Run& run, int flag, const std::string& designator, const std::string& type_name,
                   int units) {
    RefTable& r = run.refs;
    for (int i = 1; i <= r.ref_count; ++i)
        if (r.ref_names[i] == designator) return;
    r.ref_count += 1;
    if (r.ref_count > MAX_REFS) {
        run.say("Too many reference numbers\n");
        run.end(EXIT_FATAL);
    }
    r.ref_names[r.ref_count] = designator;
    r.ref_lines[r.ref_count] = format("%s %d %d", type_name.c_str(), flag, units);
    run.record.design.references.push_back(
        {designator, type_name, flag, units, r.ref_lines[r.ref_count]});
}

void add_error(Run& run, const std::string& message) {
    ErrorList& e = run.errors;
    e.error_list[e.error_count] = message;
    e.error_count += 1;
    if (e.error_count == ERROR_SLOTS) e.error_count = ERROR_SLOTS - 1;
}

}  // namespace pavo
