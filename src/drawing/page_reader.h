// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct Run;

// Empties pic_array and reads the page file "<page_file_name>.pic" into it.
void read_page(Run& run);

}  // namespace pavo
