// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A page's drawing as the viewer carries it: deflated (the zlib format, fast
// setting) and written in base64, so that a big design's viewer is a few
// megabytes the browser reads quickly; the viewer's script inflates a page
// (DecompressionStream "deflate") when it is first needed.
namespace pavo::svg {

std::string pack_page(std::string_view svg);
// The drawing again (for tests and checks of the viewer); nothing when the
// text is not a packed page.
std::optional<std::string> unpack_page(std::string_view packed);

}  // namespace pavo::svg
