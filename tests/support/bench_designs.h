// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pictext/picture_writer.h"

namespace pavo::bench {

// A design as files: picture files by path (relative to the design's folder,
// "lib/X.pic" for parts), any other files by path, the arguments and the
// answers on standard input.
struct BenchDesign {
    std::map<std::string, PictureContent> pictures;
    std::vector<std::string> other_files;  // empty files, to crowd the folder
    std::vector<std::string> args;
    std::string answers;
};

// A full page of the kind drawings hold: columns of 14-pin packages and
// resistors, nets as wiring trees in the channels between the columns (a
// trunk per net, a branch per pin, a junction dot where a branch meets the
// middle of a trunk, trunks sometimes drawn in pieces through dots), labels,
// ground symbols and Vcc texts; 1960 elements.
PictureContent realistic_page(unsigned seed);
// One realistic page, or `pages` of them as a page series.
BenchDesign realistic_design(int pages);
// `copies` unwired instances of a part with `pins` pins, side by side.
BenchDesign unwired_copies(int copies, int pins);
// One long wire with `teeth` pins hanging from it through junction dots.
BenchDesign comb(int teeth);
// A long wire with `dots` junction dots stacked on one of its points.
BenchDesign stacked_dots(int dots);
// The damaged small pages (at most 64 KB) that once ran for seconds:
// `copies` unwired instances of a part with `pins` pins, all at one point.
BenchDesign stacked_copies(int copies, int pins);
// `dots` junction dots at one point, with `lines` horizontal and as many
// vertical lines through it spanning nearly the whole coordinate range, and
// `connectors` off-page connectors on the horizontal ones; a library without
// parts.
BenchDesign stacked_dots_spanning(int dots, int lines, int connectors);
// `dots` junction dots where a vertical line spanning nearly the whole
// coordinate range crosses a horizontal one, both wired to a part at either
// end, with `lines` more spanning lines beside them: the follower enters the
// vertical line once for each dot.
BenchDesign crossing_dots(int dots, int lines);
// `lines` diagonal lines spanning nearly the whole coordinate range (each
// one's box covers most of the page), which the clean-up keeps as vertical
// ones, and `parts` resistors, each with a short labelled wire on its first
// pin.
BenchDesign long_diagonal_lines(int lines, int parts);
// Pages 1 to 32767 asked for, none of them there, in a folder of `files` files.
BenchDesign missing_pages(int files);

// Writes the design into `dir` (which must exist).
void write_design(const BenchDesign& design, const std::string& dir);

}  // namespace pavo::bench
