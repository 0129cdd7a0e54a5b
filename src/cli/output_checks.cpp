#include "cli/outputs.h"

namespace pavo {

void run_checks(OutputContext& ctx) {
    if (!ctx.options.checks_wanted()) return;
    tell(ctx, "--check is not available yet");
}

}  // namespace pavo
