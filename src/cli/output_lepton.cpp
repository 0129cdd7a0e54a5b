// SPDX-License-Identifier: MIT
#include "cli/outputs.h"
#include "export/lepton/lepton.h"

namespace pavo {

void write_lepton(OutputContext& ctx) {
    const std::string& dir = ctx.options.lepton;
    if (dir.empty()) return;
    if (ctx.design.fatal.ended) {
        const design::Fatal& fatal = ctx.design.fatal;
        tell(ctx, "--lepton: nothing written, the run ended early: " +
                      (fatal.reason.empty() ? fatal.message : fatal.reason));
        return;
    }
    if (ctx.design.pages.empty()) {
        tell(ctx, "--lepton: nothing written, the run read no page");
        return;
    }
    const LeptonConversion conversion =
        convert_to_lepton(ctx.design, page_views(ctx), electrical_nets(ctx));
    FolderOutput folder(ctx, "--lepton", dir);
    for (const LeptonFile& f : conversion.files)
        if (!folder.add(f.path, f.text)) return;
    folder.commit();
}

}  // namespace pavo
