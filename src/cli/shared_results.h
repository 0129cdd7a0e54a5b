// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "design/design.h"
#include "design/electrical_nets.h"
#include "design/page_view.h"
#include "export/board/board_netlist.h"

// What several outputs of a run read, worked out from the design once: each
// is built when the first output asks for it and dropped as soon as no later
// output reads it, so asking for many outputs costs each of them once.
namespace pavo {

struct OutputContext;

struct SharedResults {
    std::optional<std::vector<design::PageView>> views;  // every page's view, by page
    std::optional<design::ElectricalNets> nets;          // with the design's node identity
    std::optional<BoardNetlist> board;                   // with the parts map
};

// What a step of the outputs reads of them, as bits.
constexpr unsigned SHARED_VIEWS = 1;
constexpr unsigned SHARED_NETS = 2;
constexpr unsigned SHARED_BOARD = 4;
// The checks' findings (OutputContext::findings): a big design has a hundred
// thousand, so they go before the steps after the last that reads them.
constexpr unsigned SHARED_FINDINGS = 8;

const std::vector<design::PageView>& page_views(OutputContext& ctx);
const design::ElectricalNets& electrical_nets(OutputContext& ctx);
const BoardNetlist& board_of(OutputContext& ctx);

// Drops what is not in `still_read` (SHARED_* bits), the findings as well.
void drop_shared(OutputContext& ctx, unsigned still_read);

}  // namespace pavo
