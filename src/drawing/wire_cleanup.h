// SPDX-License-Identifier: MIT
#pragma once

namespace pavo {

struct Run;

// Empties the library side, reads the page and normalises its wiring.
void load_page(Run& run);
// Removes lines that are neither horizontal nor vertical, and tiny ones.
void remove_bad_lines(Run& run);
// Adds a line along the first part pin that touches each junction dot.
void add_pin_lines(Run& run);
// Joins collinear lines that meet at a junction dot.
void combine_lines(Run& run);
// Appends an element at pic_last + 1; false (nothing written) when the page
// table is full.
bool append_pic_element(Run& run, const struct Element& e);

}  // namespace pavo
