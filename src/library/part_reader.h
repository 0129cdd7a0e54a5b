// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "model/element.h"

namespace pavo {

struct LibraryTables;
struct PartLibrary;

constexpr int LIB_SLOT_LIMIT = 2490;
constexpr int MAX_UNITS = 8;
constexpr int TRAILING_WINDOW = 10;
constexpr std::int16_t END_MARK = 1234;
constexpr int OLD_SHIFT_X = 346;
// The old format's y shift: OLD_SHIFT_Y_MODE_1 for a header whose mode word is 1.
constexpr int OLD_SHIFT_Y = 161;
constexpr int OLD_SHIFT_Y_MODE_1 = 80;
// Drawing units per character of a text.
constexpr int TEXT_CHAR_WIDTH = 8;

// Empties the library side: lib_array slots, all plist entries.
void clear_library(LibraryTables& t);
// Reads the drawing of plist entry k from "<library_path><NAME>.pic" into
// lib_array and fills the entry's words.
void load_part(PartLibrary& parts, int k);
// The in-place changes to a unit-1 text: trailing blanks, '|', and in "n"
// mode the cut before the first lower-case letter after the first character.
void prepare_lib_text(const PartLibrary& parts, std::string& text);
// Moves a unit-1 text's point past its first comma; turns the first ';' into ','.
// Returns how far the point moved.
int fix_pin_text(Element& slot, bool unit_one);
// Moves an element of an old-format part file to the current origin.
void convert_old_element(Element& slot, int kind, int shift_x, int shift_y);

}  // namespace pavo
