// SPDX-License-Identifier: MIT
#include <string>

#include "board/board_reader.h"
#include "cli/outputs.h"
#include "compare/comparison.h"
#include "compare/report.h"
#include "export/board_netlist.h"

namespace pavo {

bool read_board_file(OutputContext& ctx) {
    const std::string& file = ctx.options.compare;
    if (file.empty()) return true;
    std::string text;
    if (!read_input_file(ctx, file, "board file", text)) return false;
    std::string error;
    if (!board::read_board(text, file, ctx.board, error)) {
        tell(ctx, "bad board file: " + error);
        return false;
    }
    return true;
}

void compare_board(OutputContext& ctx) {
    const Options& o = ctx.options;
    if (o.compare.empty()) return;
    if (!run_finished(ctx)) {
        tell(ctx, "compare: the run did not finish: no comparison");
        return;
    }
    if (!ctx.design.problems.empty())
        tell(ctx,
             "compare: warning: the drawing was not read whole (see --strict); the "
             "comparison is of what was read");
    const BoardNetlist drawing = board_netlist(ctx.design, ctx.parts);
    const bool exported = !o.kicad.empty() || !o.tedax.empty() || !o.bom.empty() || !o.json.empty();
    if (!exported)  // else said by the exports already
        for (const std::string& w : drawing.warnings) tell(ctx, "warning: " + w);
    const compare::Comparison c = compare::compare_board(ctx.design, drawing, ctx.board);
    ctx.platform.console.note(compare::report_text(ctx.design, c));
    ctx.different = !c.matches();
    ctx.board_findings = compare::as_findings(c);
    if (!o.compare_report.empty())
        write_output(ctx, o.compare_report, compare::report_json(ctx.design, c));
}

}  // namespace pavo
