// SPDX-License-Identifier: MIT
#pragma once

#include "app/page_pass_state.h"
#include "app/settings.h"
#include "index/page_index.h"
#include "library/library_state.h"
#include "library/library_tables.h"
#include "library/part_library.h"
#include "model/picture_file.h"
#include "model/tables.h"
#include "nets/net_book.h"
#include "nets/net_store.h"
#include "nets/reference_table.h"
#include "platform/directory_cache.h"
#include "platform/platform.h"
#include "record/console.h"
#include "record/design_record.h"
#include "trace/connector_errors.h"
#include "trace/follow_state.h"
#include "trace/tracer.h"

namespace pavo {

// Everything one run of the netlister holds; each run starts fresh. Each
// folder of the engine works with its own parts of it: the views below give
// them their parts and nothing else.
struct Run {
    explicit Run(platform::Platform& platform) : platform(platform) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    platform::Platform& platform;
    Settings settings;
    PageTable page;
    LibraryTables tables;
    PictureFile picture;
    LibraryState library;
    FollowState follow;
    PagePassState pass;
    NetTable nets;
    PowerNets power;
    RefTable refs;
    ErrorList errors;
    DesignRecord record;
    // The directories this run has listed, each read once.
    platform::DirectoryCache directories;
    PageIndex index;

    Console console{platform.console, record};
    PartLibrary parts{page,
                      tables,
                      library,
                      picture,
                      directories,
                      console,
                      record,
                      settings.library_path,
                      settings.no_pin_designators};
    PageLookup lookup{index, page, tables, library};
    Tracer tracer{parts, lookup, follow, errors, record, settings.current_page};
    NetBook book{nets, power, record, console, platform.allocator};
};

}  // namespace pavo
