// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/page_view.h"
#include "export/svg/svg_style.h"

// The colours of one page's nets: a graph colouring, so that nets whose
// wires or pins cross, touch or run close on the page never share a colour.
namespace pavo::svg {

// How close two nets' lines may come before they count as neighbours, in
// page units (a grid step is 10).
constexpr int NEAR_UNITS = 12;

// One colour per net of the page view `nets` (same order). Each net keeps its colour of
// the whole design (`colours`) unless a neighbour on the page has it
// already; then it takes the palette's first colour no neighbour has, or,
// with every colour taken round it, the one fewest neighbours have.
std::vector<std::string> page_net_colours(const design::Design& design, int page,
                                          const design::PageView& nets, const NetColours& colours);

}  // namespace pavo::svg
