// SPDX-License-Identifier: MIT
#include <sstream>

#include "cli/outputs.h"
#include "cli/run_report.h"
#include "export/board/board_netlist.h"
#include "export/board/bom_csv.h"
#include "export/board/design_json.h"
#include "export/board/kicad_netlist.h"
#include "export/board/tedax_netlist.h"
#include "inputs/parts_map_reader.h"
#include "model/text_stream.h"
#include "platform/files.h"

namespace pavo {

namespace {

// The largest parts map read (see docs/parts-map.md): a map is a few KB of
// text; more is not one.
constexpr std::size_t PARTS_MAP_LIMIT = 4 * 1024 * 1024;

// A board tool imports no part without a footprint: said once for the
// board netlists asked for, with the parts.
void tell_parts_without_footprint(OutputContext& ctx, const BoardNetlist& board) {
    const Options& o = ctx.options;
    std::string exports;
    for (const auto& [option, file] : {std::pair{"--kicad", &o.kicad}, {"--tedax", &o.tedax}})
        if (!file->empty()) exports += (exports.empty() ? "" : " and ") + std::string(option);
    if (exports.empty()) return;
    std::vector<std::string> bare;
    for (const BoardComponent& c : board.components)
        if (c.footprint.empty() && c.kicad_footprint.empty()) bare.push_back(c.designator);
    if (bare.empty()) return;
    std::string names;
    const std::size_t shown = std::min<std::size_t>(bare.size(), 10);
    for (std::size_t i = 0; i < shown; ++i) names += (i == 0 ? "" : ", ") + bare[i];
    if (bare.size() > shown) names += " and " + std::to_string(bare.size() - shown) + " more";
    tell(ctx, exports + ": " + std::to_string(bare.size()) +
                  (bare.size() == 1 ? " part has" : " parts have") + " no footprint (" + names +
                  "): a board tool imports no part without one; give footprints in a parts map "
                  "(--parts FILE, see docs/parts-map.md)");
    ++ctx.export_problems;
}

void write_netlists(OutputContext& ctx, const BoardNetlist& board) {
    const Options& o = ctx.options;
    if (!o.kicad.empty()) {
        TextStream out;
        write_kicad_netlist(ctx.design, board, out);
        write_output(ctx, o.kicad, out.str());
    }
    if (!o.tedax.empty()) {
        TextStream out;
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
        TextStream out;
        write_bom_csv(board, out);
        write_output(ctx, o.bom, out.str());
    }
}

}  // namespace

bool read_option_inputs(OutputContext& ctx) {
    if (!read_board_file(ctx)) return false;
    const std::string& file = ctx.options.parts;
    if (file.empty()) return true;
    std::string text;
    std::string error;
    if (!platform::read_regular_file(file, PARTS_MAP_LIMIT, text, error)) {
        tell(ctx, "cannot read the parts map " + file + ": " + error);
        return false;
    }
    if (!read_parts_map(text, file, ctx.parts, error)) {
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
    const BoardNetlist& board = board_of(ctx);
    // The board's warnings are about the exports; a run that ended early
    // writes no netlist and says nothing about them (the JSON keeps them).
    if (run_finished(ctx)) {
        std::vector<KindedMessage> warnings;
        for (const std::string& w : board.warnings) {
            warnings.push_back({warning_kind(w), "warning: " + w});
            if (w.rfind("parts map", 0) == 0) ++ctx.export_problems;
        }
        tell_summarised(ctx, warnings, "every one is in --json");
        tell_parts_without_footprint(ctx, board);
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
