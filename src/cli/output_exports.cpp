#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/outputs.h"
#include "cli/run_report.h"
#include "export/board_netlist.h"
#include "export/bom_csv.h"
#include "export/design_json.h"
#include "export/kicad_netlist.h"
#include "export/parts_map_reader.h"
#include "export/tedax_netlist.h"

namespace pavo {

namespace {

// Did the netlister get as far as a design (not a usage message)?
bool design_started(const OutputContext& ctx) {
    return !ctx.design.name.empty() || !ctx.design.pages.empty();
}

void write_netlists(OutputContext& ctx, const BoardNetlist& board) {
    const Options& o = ctx.options;
    if (!o.kicad.empty()) {
        std::ostringstream out;
        write_kicad_netlist(ctx.design, board, out);
        write_output(ctx, o.kicad, out.str());
    }
    if (!o.tedax.empty()) {
        std::ostringstream out;
        std::vector<std::string> too_long = write_tedax_netlist(ctx.design, board, out);
        if (too_long.empty()) {
            write_output(ctx, o.tedax, out.str());
        } else {
            for (const std::string& line : too_long)
                tell(ctx, o.tedax + " not written: a line is longer than tEDAx allows: " + line);
            ctx.failed = true;
        }
    }
    if (!o.bom.empty()) {
        std::ostringstream out;
        write_bom_csv(board, out);
        write_output(ctx, o.bom, out.str());
    }
}

}  // namespace

bool read_option_inputs(OutputContext& ctx) {
    const std::string& file = ctx.options.parts;
    if (file.empty()) return true;
    std::error_code ignored;
    const bool folder = std::filesystem::is_directory(file, ignored);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in && !folder) text << in.rdbuf();
    if (!in || in.bad() || folder) {
        tell(ctx, "cannot read the parts map " + file);
        return false;
    }
    std::string error;
    if (!read_parts_map(text.str(), file, ctx.parts, error)) {
        tell(ctx, "bad parts map: " + error);
        return false;
    }
    return true;
}

void write_exports(OutputContext& ctx) {
    const Options& o = ctx.options;
    const bool netlists = !o.kicad.empty() || !o.tedax.empty() || !o.bom.empty();
    if (!netlists && o.json.empty()) return;
    if (!design_started(ctx)) {
        tell(ctx, "no design was read: no export written");
        return;
    }
    const BoardNetlist board = board_netlist(ctx.design, ctx.parts);
    // The board's warnings are about the exports; a run that ended early
    // writes no netlist and says nothing about them (the JSON keeps them).
    if (run_finished(ctx)) {
        std::vector<KindedMessage> warnings;
        for (const std::string& w : board.warnings)
            warnings.push_back({warning_kind(w), "warning: " + w});
        tell_summarised(ctx, warnings, "every one is in --json");
    }
    if (netlists) {
        if (run_finished(ctx))
            write_netlists(ctx, board);
        else
            tell(ctx, "the run did not finish: no KiCad, tEDAx or parts list written");
    }
    if (!o.json.empty()) {
        write_output(ctx, o.json,
                     [&](std::ostream& out) { write_design_json(ctx.design, board, out); });
    }
}

}  // namespace pavo
