// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory.h"

namespace pavo::platform {

// What a run needs of its surroundings; tests pass doubles.
struct Platform {
    Console& console;
    Clock& clock;
    Allocator& allocator;
};

}  // namespace pavo::platform
