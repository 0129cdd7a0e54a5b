// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The pieces of KiCad 9's S-expression files (kicad_sch, kicad_sym) that
// the schematic conversion writes: lengths, texts and identifiers.
namespace pavo::kicad {

// The versions KiCad 9.0 writes when it saves a schematic and a symbol library.
constexpr const char* SCHEMATIC_VERSION = "20250114";
constexpr const char* SYMBOL_VERSION = "20241209";
constexpr const char* GENERATOR_VERSION = "9.0";

// One drawing unit is 1.27 mm (50 mil), KiCad's connection grid: every pin
// end, wire end and junction of a page lands on the grid.
constexpr int HUNDREDTHS_MM_PER_UNIT = 127;

// A length or coordinate of `units` drawing units, in mm ("12.7", "-2.54").
std::string mm(long units);
// A length in mm given in hundredths of a unit (for sizes between grid steps).
std::string mm_hundredths(long hundredths_of_units);

// A quoted string in the files' syntax; DOS text is made UTF-8 first.
std::string text(std::string_view dos_text);

// The effects of a text: its font size in hundredths of a unit, whether
// it is hidden, and its justification ("" for centred, "left bottom", ...).
std::string effects(int size_hundredths, bool hidden = false, const std::string& justify = "");

// Identifiers that are the same for the same design, run after run: the
// n-th identifier drawn from a seed.
class Ids {
  public:
    explicit Ids(std::string seed) : seed_(std::move(seed)) {}
    std::string next();
    std::string of(const std::string& what) const;

  private:
    std::string seed_;
    std::uint64_t count_ = 0;
};

}  // namespace pavo::kicad
