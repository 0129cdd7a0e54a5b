// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct Run;

// Replaces every "LINES" part instance of the page by the lines of its drawing.
void expand_line_bundles(Run& run);

}  // namespace pavo
