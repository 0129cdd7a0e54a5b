#include "cli/outputs.h"

namespace pavo {

void write_lepton(OutputContext& ctx) {
    if (ctx.options.lepton.empty()) return;
    tell(ctx, "--lepton is not available yet");
}

}  // namespace pavo
