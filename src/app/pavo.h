// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"
#include "platform/platform.h"

namespace pavo {

// What one run of the netlister leaves: its exit status and the design as
// traced, complete or up to the condition that ended the run.
struct RunOutcome {
    int status = 0;
    design::Design design;
    // The work of the page lookups (slots visited, cell runs and pins read,
    // entries filed), for comparing the page index with the plain scans.
    std::uint64_t lookup_work = 0;
};

// How a run goes about its work; neither choice changes what it writes.
struct RunChoices {
    // Off: every lookup is the plain scan of the page table.
    bool use_page_index = true;
    // Off: the design holds what the netlist, the reference list and the
    // problems need, without pages, instances, pins or structured members.
    bool detailed_design = true;
};

// What options settle that the netlister would otherwise ask or derive.
struct GivenSettings {
    // The page range that answers the page questions (0: they are asked).
    int first_page = 0;
    int last_page = 0;
    // The folder of the netlist and the reference list ("": beside the root).
    std::string output_dir;
};

// One whole run of the netlister with its arguments (after the program name
// and any options).
RunOutcome run_netlister(platform::Platform& platform, const std::vector<std::string>& args,
                         const RunChoices& choices = {}, const GivenSettings& given = {});

}  // namespace pavo
