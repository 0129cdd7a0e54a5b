// SPDX-License-Identifier: MIT
#include <string>

#include "cli/outputs.h"
#include "compare/comparison.h"
#include "compare/report.h"
#include "export/board/board_netlist.h"
#include "inputs/board_reader.h"
#include "platform/files.h"

namespace pavo {

namespace {

// The largest board file read: an IPC-D-356 file of a large board is a few
// MB; a .kicad_pcb with its copper zones some tens.
constexpr std::size_t BOARD_FILE_LIMIT = 256 * 1024 * 1024;

}  // namespace

bool read_board_file(OutputContext& ctx) {
    const std::string& file = ctx.options.compare;
    if (file.empty()) return true;
    std::string text, error;
    if (!platform::read_regular_file(file, BOARD_FILE_LIMIT, text, error)) {
        tell(ctx, "cannot read the board file " + file + ": " + error);
        return false;
    }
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
    const BoardNetlist& drawing = board_of(ctx);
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
