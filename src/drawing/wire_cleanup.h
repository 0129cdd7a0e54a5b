// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pavo {

class Console;
struct PageTable;
struct Element;
struct PageLookup;
struct PartLibrary;

// Empties the library side, reads the page "<page_file>.pic" and normalises
// its wiring.
void load_page(PartLibrary& parts, const PageLookup& lookup, const std::string& page_file);
// Removes lines that are neither horizontal nor vertical, and tiny ones.
void remove_bad_lines(PageTable& t, Console& console);
// Adds a line along the first part pin that touches each junction dot.
void add_pin_lines(PartLibrary& parts, const PageLookup& lookup);
// Joins collinear lines that meet at a junction dot.
void combine_lines(PageTable& t, const PageLookup& lookup, Console& console);
// Appends an element at pic_last + 1; false (nothing written) when the page
// table is full.
bool append_pic_element(PageTable& t, const Element& e);

}  // namespace pavo
