// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "library/part_lookup.h"
#include "trace/stacked_runs.h"

namespace pavo {

// The instance traced last, when none of its traces found anything, with its
// pins and the ground they were traced on (slot 0: none).
struct IdleInstance {
    int slot = 0;
    PinRange range;
    TraceGround ground;
};

struct PagePassState {
    // The instance being visited.
    std::int16_t current_part = 0;
    std::string ref_designator;
    std::int16_t def_counter = 0;
    float end_time = 0.0f;
    // The start pin of the trace, placed: where a default label is written.
    std::int16_t xx0 = 0, yy0 = 0, xx1 = 0, yy1 = 0;
    IdleInstance idle;
};

}  // namespace pavo
