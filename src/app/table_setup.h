// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

class Console;
struct LibraryTables;
struct PageTable;
namespace platform {
class Allocator;
}

// Allocates and initialises the page and library tables; ends the run when the
// memory cannot be had.
void allocate_tables(PageTable& page, LibraryTables& t, platform::Allocator& allocator,
                     Console& console);

}  // namespace pavo
