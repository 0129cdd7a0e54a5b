// SPDX-License-Identifier: MIT
#include "cli/shared_results.h"

#include "cli/outputs.h"

namespace pavo {

const std::vector<design::PageView>& page_views(OutputContext& ctx) {
    if (!ctx.shared.views) ctx.shared.views = design::build_page_views(ctx.design);
    return *ctx.shared.views;
}

const design::ElectricalNets& electrical_nets(OutputContext& ctx) {
    if (!ctx.shared.nets) ctx.shared.nets = design::electrical_nets(ctx.design);
    return *ctx.shared.nets;
}

const BoardNetlist& board_of(OutputContext& ctx) {
    if (!ctx.shared.board) ctx.shared.board = board_netlist(ctx.design, ctx.parts);
    return *ctx.shared.board;
}

void drop_shared(OutputContext& ctx, unsigned still_read) {
    if (!(still_read & SHARED_VIEWS)) ctx.shared.views.reset();
    if (!(still_read & SHARED_NETS)) ctx.shared.nets.reset();
    if (!(still_read & SHARED_BOARD)) ctx.shared.board.reset();
    if (!(still_read & SHARED_FINDINGS)) std::vector<design::Finding>().swap(ctx.findings);
}

}  // namespace pavo
