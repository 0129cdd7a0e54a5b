// SPDX-License-Identifier: MIT
#include "app/pavo.h"

#include <memory>
#include <new>

#include "app/design_builder.h"
#include "app/page_pass.h"
#include "app/run.h"
#include "app/setup.h"
#include "app/summary.h"
#include "index/page_index.h"
#include "platform/process.h"
#include "platform/run_end.h"

namespace pavo {

namespace {

// Completes the design of a run that ended early, as far as memory allows.
void finish_early(Run& run, platform::Platform& platform) {
    try {
        finish_design(run);
        // A run that ended early wrote no header: its pictures and reports
        // still say when it ran.
        design::RunTime& time = run.record.design.time;
        if (time.weekday < 0) {
            const platform::ClockReading now = platform.clock.now();
            time.hour = static_cast<unsigned>(now.hour);
            time.minute = static_cast<unsigned>(now.minute);
            time.month = static_cast<unsigned>(now.month);
            time.day = static_cast<unsigned>(now.day);
            time.year = static_cast<unsigned>(now.year);
            time.weekday = now.weekday;
        }
    } catch (const std::bad_alloc&) {
        // What could be finished is kept.
    }
}

}  // namespace

RunOutcome run_netlister(platform::Platform& platform, const std::vector<std::string>& args,
                         const RunChoices& choices, const GivenSettings& given) {
    std::unique_ptr<Run> run;
    RunOutcome outcome;
    try {
        run = std::make_unique<Run>(platform);
        run->index.enabled = choices.use_page_index;
        run->record.detailed = choices.detailed_design;
        run->settings.given_first_page = static_cast<std::int16_t>(given.first_page);
        run->settings.given_last_page = static_cast<std::int16_t>(given.last_page);
        run->settings.output_dir = given.output_dir;
        set_up_run(*run, args);
        page_pass(*run);
        outcome.status = finish_run(*run);
    } catch (const platform::RunEnd& end) {
        outcome.status = end.status;
        finish_early(*run, platform);
    } catch (const std::bad_alloc&) {
        // Where no message of its own applies: the run's outputs that were
        // not complete have been removed on the way here.
        platform.console.write(platform::OUT_OF_MEMORY_MESSAGE);
        outcome.status = EXIT_FATAL;
        if (run) {
            design::Fatal& fatal = run->record.design.fatal;
            fatal.ended = true;
            fatal.status = EXIT_FATAL;
            fatal.page = run->record.page;
            fatal.message = "Not enough memory----quitting";
            finish_early(*run, platform);
        }
    }
    platform.console.flush();
    if (run) outcome.design = std::move(run->record.design);
    if (run) outcome.lookup_work = lookup_work(run->index);
    return outcome;
}

}  // namespace pavo
