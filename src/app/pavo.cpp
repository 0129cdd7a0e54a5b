#include "app/pavo.h"

#include <memory>

#include "app/design_builder.h"
#include "app/page_pass.h"
#include "app/setup.h"
#include "app/summary.h"
#include "state/run.h"

namespace pavo {

RunOutcome run_netlister(platform::Platform& platform, const std::vector<std::string>& args) {
    auto run = std::make_unique<Run>(platform);
    RunOutcome outcome;
    try {
        set_up_run(*run, args);
        page_pass(*run);
        outcome.status = finish_run(*run);
    } catch (const platform::RunEnd& end) {
        outcome.status = end.status;
        finish_design(*run);
        // A run that ended early wrote no header: its pictures and reports
        // still say when it ran.
        design::RunTime& time = run->record.design.time;
        if (time.weekday < 0) {
            const platform::ClockReading now = platform.clock.now();
            time.hour = static_cast<unsigned>(now.hour);
            time.minute = static_cast<unsigned>(now.minute);
            time.month = static_cast<unsigned>(now.month);
            time.day = static_cast<unsigned>(now.day);
            time.year = static_cast<unsigned>(now.year);
            time.weekday = now.weekday;
        }
    }
    platform.console.flush();
    outcome.design = std::move(run->record.design);
    return outcome;
}

int run_pavo(platform::Platform& platform, const std::vector<std::string>& args) {
    return run_netlister(platform, args).status;
}

}  // namespace pavo
