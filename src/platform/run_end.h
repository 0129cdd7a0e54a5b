// SPDX-License-Identifier: MIT
#pragma once

// Ends the run: thrown by any fatal condition after its message has been
// printed, caught in main (or by a test), which returns the status.
namespace pavo::platform {

struct RunEnd {
    int status;
};

[[noreturn]] inline void end_run(int status) {
    throw RunEnd{status};
}

}  // namespace pavo::platform
