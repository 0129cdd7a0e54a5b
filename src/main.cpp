// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/pavo_main.h"
#include "platform/exit_status.h"
#include "platform/platform.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    pavo::platform::prepare_process();
    pavo::platform::StdConsole console;
    pavo::platform::SystemClock system_clock;
    // SOURCE_DATE_EPOCH: every date the run writes is that moment.
    pavo::platform::FixedClock epoch_clock;
    pavo::platform::Clock* clock = &system_clock;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        if (!pavo::platform::read_source_date_epoch(epoch, epoch_clock.reading)) {
            console.note("pavo: SOURCE_DATE_EPOCH is not a number of seconds since 1970: " +
                         std::string(epoch) + "\n");
            return pavo::EXIT_USAGE;
        }
        clock = &epoch_clock;
    }
    pavo::platform::Allocator allocator;
    pavo::platform::Platform platform{console, *clock, allocator};
    std::vector<std::string> args(argv + 1, argv + argc);
    return pavo::pavo_main(platform, args);
}
