// SPDX-License-Identifier: MIT
#include "inputs/text_lines.h"

namespace pavo::board {

// The views point into `text`, so its characters must outlive the result. "a\r\n\nb\n" gives "a",
// "" and "b"; the last line end adds no empty element.
std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

}  // namespace pavo::board
