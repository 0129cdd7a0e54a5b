// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "design/design.h"
#include "design/finding.h"

// The findings as text lines and as the JSON report.
namespace pavo::checks {

// "page 2 (120,340): warning W103: ..." (or "design: ..." for a finding of
// the whole design), without a line end.
std::string finding_line(const design::Design& design, const design::Finding& finding);
// "3 findings: 1 error, 1 warning, 1 note".
std::string count_line(const std::vector<design::Finding>& findings);
// The JSON report (docs/check-report.schema.json), ending in a line end.
std::string report_json(const design::Design& design, const std::vector<design::Finding>& findings);

}  // namespace pavo::checks
