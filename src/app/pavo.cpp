#include "app/pavo.h"

#include <memory>

#include "app/page_pass.h"
#include "app/setup.h"
#include "app/summary.h"
#include "state/run.h"

namespace pavo {

int run_pavo(platform::Platform& platform, const std::vector<std::string>& args) {
    return run_pavo(platform, args, true);
}

int run_pavo(platform::Platform& platform, const std::vector<std::string>& args,
             bool use_page_index) {
    auto run = std::make_unique<Run>(platform);
    run->index.enabled = use_page_index;
    int status;
    try {
        set_up_run(*run, args);
        page_pass(*run);
        status = finish_run(*run);
    } catch (const platform::RunEnd& end) {
        status = end.status;
    }
    platform.console.flush();
    return status;
}

}  // namespace pavo
