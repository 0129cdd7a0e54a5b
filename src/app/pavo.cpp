#include "app/pavo.h"

#include <memory>
#include <new>

#include "app/page_pass.h"
#include "app/setup.h"
#include "app/summary.h"
#include "platform/process.h"
#include "state/run.h"

namespace pavo {

int run_pavo(platform::Platform& platform, const std::vector<std::string>& args) {
    std::unique_ptr<Run> run;
    int status;
    try {
        run = std::make_unique<Run>(platform);
        set_up_run(*run, args);
        page_pass(*run);
        status = finish_run(*run);
    } catch (const platform::RunEnd& end) {
        status = end.status;
    } catch (const std::bad_alloc&) {
        // Where no message of its own applies: the run's outputs that were
        // not complete have been removed on the way here.
        platform.console.write(platform::OUT_OF_MEMORY_MESSAGE);
        status = EXIT_FATAL;
    }
    platform.console.flush();
    return status;
}

}  // namespace pavo
