// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/finding.h"

// The findings as text lines and as the JSON report.
namespace pavo::checks {

// "page 2 (120,340): warning W103: ..." (or "design: ..." for a finding of
// the whole design), without a line end.
std::string finding_line(const design::Design& design, const design::Finding& finding);
// The same line appended to `out`.
void append_finding_line(std::string& out, const design::Design& design,
                         const design::Finding& finding);
// "page 2 (120,340)" for a place on a page (an index into Design::pages),
// "page 2" for the whole page (not `placed`), else `elsewhere`. Shared by
// every report that places things on the drawing.
std::string place_words(const design::Design& design, int page, int x, int y,
                        const std::string& elsewhere, bool placed = true);
// The place as the JSON reports give it: "page" (its number), "file", "x"
// and "y" (not for the whole page); or "page": null.
void put_place(nlohmann::ordered_json& item, const design::Design& design, int page, int x, int y,
               bool placed = true);
// "3 findings: 1 error, 1 warning, 1 note".
std::string count_line(const std::vector<design::Finding>& findings);
// Writes the JSON report (docs/check-report.schema.json), ending in a line
// end, one finding at a time.
void write_report_json(const design::Design& design, const std::vector<design::Finding>& findings,
                       std::ostream& out);

}  // namespace pavo::checks
