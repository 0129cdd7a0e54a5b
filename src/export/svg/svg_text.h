// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Text for SVG and HTML documents: escaping and number formatting.
namespace pavo::svg {

// `text` as XML character data or attribute value: markup characters
// escaped, DOS text bytes (code page 437) turned into UTF-8, control bytes
// into U+FFFD, so that any element text gives a well-formed document.
std::string xml_text(std::string_view text);
// DOS text bytes (code page 437) as UTF-8, control bytes as U+FFFD; no
// escaping.
std::string utf8_text(std::string_view text);
// A number for an attribute: integers without a fraction, others with at
// most two decimals.
std::string num(double value);

}  // namespace pavo::svg
