// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "library/library_state.h"
#include "library/library_tables.h"
#include "model/picture_file.h"
#include "model/tables.h"
#include "platform/directory_cache.h"
#include "record/console.h"
#include "record/design_record.h"

namespace pavo {

// What reading and looking up parts works with: the page whose instances they
// bind, the tables the parts are read into, the reader's own state, the
// picture file and the folders it opens, and the run's console and record.
struct PartLibrary {
    PageTable& page;
    LibraryTables& tables;
    LibraryState& state;
    PictureFile& picture;
    platform::DirectoryCache& directories;
    Console& console;
    DesignRecord& record;
    // The folder part files are read from, and the run's "no pin designators"
    // answer (1: pin names without the unit letter), as the run set them up.
    const std::string& path;
    const std::int16_t& no_pin_designators;
};

}  // namespace pavo
