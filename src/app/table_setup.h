// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

class Console;
struct DesignTables;
namespace platform {
class Allocator;
}

// Allocates and initialises the four design tables; ends the run when the
// memory cannot be had.
void allocate_tables(DesignTables& t, platform::Allocator& allocator, Console& console);

}  // namespace pavo
