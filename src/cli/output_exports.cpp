#include "cli/outputs.h"

namespace pavo {

bool read_option_inputs(OutputContext& ctx) {
    if (ctx.options.parts.empty()) return true;
    tell(ctx, "--parts is not available yet");
    return true;
}

void write_exports(OutputContext& ctx) {
    const Options& o = ctx.options;
    if (o.kicad.empty() && o.tedax.empty() && o.json.empty() && o.bom.empty()) return;
    tell(ctx, "--kicad, --tedax, --json and --bom are not available yet");
}

}  // namespace pavo
