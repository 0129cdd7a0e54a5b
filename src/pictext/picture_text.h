// SPDX-License-Identifier: MIT
#pragma once

// The readable description of a picture file that pictool builds from; the
// syntax is in docs/pic-text-format.md.

#include <string>
#include <string_view>
#include <vector>

#include "pictext/picture_writer.h"

namespace pavo {

// Parses a description. Throws PictureError carrying the line number.
PictureContent parse_picture_text(std::string_view source);

// Parses and encodes a description. Throws PictureError.
std::string build_picture(std::string_view source);

// One problem of a description: its line (0 for the file as a whole) and
// what is wrong.
struct PictureProblem {
    int line = 0;
    std::string message;
};

struct PictureBuild {
    // The picture file; empty when there are problems.
    std::string bytes;
    // Every problem found, in line order: a bad line is reported and left
    // out, and the rest of the description is still parsed and encoded.
    std::vector<PictureProblem> problems;
};

// Parses and encodes a description, finding every problem instead of the
// first one only.
PictureBuild build_picture_checked(std::string_view source);

// `s` as a quoted string of the description: '"' and '\' escaped, bytes
// outside printable ASCII as \xHH.
std::string quote_string(std::string_view s);

}  // namespace pavo
