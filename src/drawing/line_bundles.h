// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct PageIndex;
struct PartLibrary;

// Replaces every "LINES" part instance of the page by the lines of its drawing.
void expand_line_bundles(PartLibrary& parts, PageIndex& index);

}  // namespace pavo
