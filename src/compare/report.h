// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "compare/comparison.h"
#include "design/design.h"
#include "design/finding.h"

// The comparison as text for standard error, as JSON
// (docs/compare-report.schema.json) and as findings for the pictures.
namespace pavo::compare {

// "page 2 (120,340): split: net def1 is 2 nets on the board: ..." ("board: "
// for what the drawing does not have), without a line end.
std::string item_line(const design::Design& design, const Difference& item);
// Every line for standard error, each ending in a line end: the items (at most
// a screenful; for another design only a summary), then the verdict line.
std::string report_text(const design::Design& design, const Comparison& comparison);
// The verdict: "compare: board.ipc (IPC-D-356, pcb-rnd): matches ..." or the counts.
std::string verdict_line(const Comparison& comparison);
std::string report_json(const design::Design& design, const Comparison& comparison);
// The items as findings (code B5xx), for marks on the pages and in the viewer.
std::vector<design::Finding> as_findings(const Comparison& comparison);

}  // namespace pavo::compare
