#include "cli/outputs.h"

namespace pavo {

void write_pictures(OutputContext& ctx) {
    if (ctx.options.svg.empty() && ctx.options.html.empty()) return;
    tell(ctx, "--svg and --html are not available yet");
}

}  // namespace pavo
