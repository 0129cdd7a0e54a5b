// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pavo::testing {

// The --html viewer with each page's packed drawing (a "text/x-pavo-svgz"
// script: deflated, then base64) replaced by the drawing itself, so that a
// test reads, and a diff shows, the pages as SVG. A page that does not
// unpack is left packed and named in `why`; the result is then false.
bool unpack_viewer_pages(std::string& html, std::string* why = nullptr);

}  // namespace pavo::testing
