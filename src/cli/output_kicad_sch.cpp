// SPDX-License-Identifier: MIT
#include "cli/outputs.h"
#include "export/board/board_netlist.h"
#include "export/kicad/kicad_schematic.h"

namespace pavo {

void write_kicad_sch(OutputContext& ctx) {
    const std::string& dir = ctx.options.kicad_sch;
    if (dir.empty()) return;
    if (ctx.design.fatal.ended) {
        tell(ctx, "--kicad-sch: nothing written, the run ended early: " + ctx.design.fatal.message);
        return;
    }
    if (ctx.design.pages.empty()) {
        tell(ctx, "--kicad-sch: nothing written, the run read no page");
        return;
    }
    const KicadConversion conversion = convert_to_kicad(ctx.design, board_of(ctx), ctx.parts,
                                                        page_views(ctx), electrical_nets(ctx));
    FolderOutput folder(ctx, "--kicad-sch", dir);
    for (const KicadFile& f : conversion.files)
        if (!folder.add(f.path, f.text)) return;
    folder.commit();
}

}  // namespace pavo
