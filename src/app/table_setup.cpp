// SPDX-License-Identifier: MIT
#include "app/table_setup.h"

#include <new>

#include "library/library_tables.h"
#include "model/tables.h"
#include "platform/memory.h"
#include "record/console.h"

namespace pavo {

namespace {

// Reserves a slot table and then each of its records, as one request each.
bool reserve_slots(platform::Allocator& alloc, int slots) {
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

void allocate_tables(PageTable& page, LibraryTables& t, platform::Allocator& allocator,
                     Console& console) {
    if (!reserve_slots(allocator, PIC_SLOTS)) {
        console.say("Not enough memory for PIC array----quitting\n");
        console.end(EXIT_FATAL);
    }
    if (!make_slots(page.pic, PIC_SLOTS)) {
        console.say("Not enough memory for PIC array----quitting\n");
        console.end(EXIT_FATAL);
    }
    if (!reserve_slots(allocator, LIB_SLOTS)) {
        console.say("Not enough memory for library array----quitting\n");
        console.end(EXIT_FATAL);
    }
    if (!make_slots(t.lib, LIB_SLOTS)) {
        console.say("Not enough memory for library array----quitting\n");
        console.end(EXIT_FATAL);
    }
    for (auto& entry : t.plist) entry.clear();
    for (auto& name : t.power_pins) name.clear();
}

}  // namespace pavo
