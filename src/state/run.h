// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "model/geometry.h"
#include "model/picture_file.h"
#include "model/tables.h"
#include "platform/directory_cache.h"
#include "platform/exit_status.h"
#include "platform/platform.h"
#include "platform/run_end.h"
#include "state/design_record.h"
#include "state/follow_state.h"
#include "state/library_state.h"
#include "state/net_store.h"
#include "state/page_index.h"
#include "state/page_pass_state.h"
#include "state/ref_tables.h"
#include "state/settings.h"

namespace pavo {

// Everything one run of the netlister holds; each run starts fresh.
struct Run {
    explicit Run(platform::Platform& platform) : platform(platform) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    platform::Platform& platform;
    Settings settings;
    DesignTables tables;
    PictureFile picture;
    Placement place;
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

    void say(std::string_view text) {
        record.last_said.assign(text);
        platform.console.write(text);
    }
    void ask(std::string_view question) {
        record.last_said.assign(question);
        platform.console.prompt(question);
    }
    void wait_key() { platform.console.wait_key(); }
    [[noreturn]] void end(ExitStatus status) {
        if (status != EXIT_OK && !record.design.fatal.ended) {
            record.design.fatal.ended = true;
            record.design.fatal.status = status;
            record.design.fatal.page = record.page;
            std::string_view line(record.last_said);
            while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
            if (record.design.fatal.message.empty()) record.design.fatal.message = line;
        }
        platform.console.flush();
        platform::end_run(status);
    }
};

}  // namespace pavo
