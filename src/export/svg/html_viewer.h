// SPDX-License-Identifier: MIT
#pragma once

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
void write_html_viewer(const design::Design& design, const std::vector<design::Finding>& findings,
                       std::ostream& out, const PagesPrepared* prepared = nullptr);

}  // namespace pavo::svg
