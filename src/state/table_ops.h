// SPDX-License-Identifier: MIT
#pragma once

#include "model/tables.h"

namespace pavo {

struct Run;

// Allocates and initialises the four design tables; ends the run when the
// memory cannot be had.
void allocate_tables(Run& run);
// Empties the library side: lib_array slots, all plist entries.
void clear_library(Run& run);
// Empties pic_array slots 0..pic_count.
void clear_page(Run& run);
// Is i a usable slot of the page or of the library table?
inline bool pic_slot_ok(int i) {
    return i >= 0 && i < PIC_SLOTS;
}

}  // namespace pavo
