// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "design/design.h"
#include "design/finding.h"
#include "export/svg/svg_page.h"

namespace pavo::svg {

// One self-contained HTML page (no network, no external script or font):
// every page as inline SVG, the nets, parts and findings beside them, a
// search box; picking a net (in the list or on a wire) highlights it on
// every page and lists its members. "#net=NAME" in the address opens with
// that net picked.
// `prepared`: the pages' colours and nets when the caller has them already.
// `drawn`: called with each page drawn (and the symbols it was drawn into),
// for a caller that writes the pages' own files too: each page is then
// drawn once for both, with what only its own file shows.
using PageDrawn = std::function<void(int page, const DrawnPage&, const PartSymbols&)>;
void write_html_viewer(const design::Design& design, const std::vector<design::Finding>& findings,
                       std::ostream& out, const PagesPrepared* prepared = nullptr,
                       const PageDrawn& drawn = {});

}  // namespace pavo::svg
