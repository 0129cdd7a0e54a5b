#pragma once

// The readable description of a picture file that pictool builds from; the
// syntax is in docs/pic-text-format.md.

#include <string>
#include <string_view>

#include "pictext/picture_writer.h"

namespace pavo {

// Parses a description. Throws PictureError carrying the line number.
PictureContent parse_picture_text(std::string_view source);

// Parses and encodes a description. Throws PictureError.
std::string build_picture(std::string_view source);

// `s` as a quoted string of the description: '"' and '\' escaped, bytes
// outside printable ASCII as \xHH.
std::string quote_string(std::string_view s);

}  // namespace pavo
