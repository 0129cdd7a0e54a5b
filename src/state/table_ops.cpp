// SPDX-License-Identifier: MIT
#include "state/table_ops.h"

#include <algorithm>
#include <new>

#include "state/run.h"

namespace pavo {

namespace {

// Reserves a slot table and then each of its records, as one request each.
bool reserve_slots(Run& run, int slots) {
    auto& alloc = run.platform.allocator;
    if (!alloc.grant(sizeof(Element*) * static_cast<std::size_t>(slots))) return false;
    for (int i = 0; i < slots; ++i)
        if (!alloc.grant(sizeof(Element))) return false;
    return true;
}

// Allocates the records themselves; false when the memory is not there.
bool make_slots(std::vector<Element>& table, int slots) {
    try {
        table.assign(static_cast<std::size_t>(slots), Element{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

void allocate_tables(Run& run) {
    DesignTables& t = run.tables;
    if (!reserve_slots(run, PIC_SLOTS)) {
        run.say("Not enough memory for PIC array----quitting\n");
        run.end(EXIT_FATAL);
    }
    if (!make_slots(t.pic, PIC_SLOTS)) {
        run.say("Not enough memory for PIC array----quitting\n");
        run.end(EXIT_FATAL);
    }
    if (!reserve_slots(run, LIB_SLOTS)) {
        run.say("Not enough memory for library array----quitting\n");
        run.end(EXIT_FATAL);
    }
    if (!make_slots(t.lib, LIB_SLOTS)) {
        run.say("Not enough memory for library array----quitting\n");
        run.end(EXIT_FATAL);
    }
    for (auto& entry : t.plist) entry.clear();
    for (auto& name : t.power_pins) name.clear();
}

void clear_library(Run& run) {
    DesignTables& t = run.tables;
    int high = std::min<int>(std::max<int>(t.lib_count, t.lib_high), LIB_SLOTS - 1);
    for (int i = 0; i <= high; ++i) t.lib[i].clear();
    t.lib_high = 0;
    for (auto& entry : t.plist) entry.clear();
}

void clear_page(Run& run) {
    DesignTables& t = run.tables;
    int high = std::min<int>(t.pic_count, PIC_SLOTS - 1);
    for (int i = 0; i <= high; ++i) t.pic[i].clear();
    run.index.built = false;
}

}  // namespace pavo
