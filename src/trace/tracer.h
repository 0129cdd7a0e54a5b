// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "index/page_index.h"
#include "library/part_library.h"
#include "record/design_record.h"
#include "trace/connector_errors.h"
#include "trace/follow_state.h"

namespace pavo {

// What following the wiring of a page works with: the parts (which a trace
// may bind and load), the page's lookups, the trace's own state, the
// connector errors and the record of what it entered and ended on.
struct Tracer {
    PartLibrary& parts;
    const PageLookup& lookup;
    FollowState& follow;
    ErrorList& errors;
    DesignRecord& record;
    // The number of the page being traced, as the messages give it.
    const std::int16_t& page_number;
};

}  // namespace pavo
