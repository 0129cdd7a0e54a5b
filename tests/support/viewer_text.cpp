// SPDX-License-Identifier: MIT
#include "support/viewer_text.h"

#include <optional>
#include <string_view>

#include "export/svg/viewer_pages.h"

namespace pavo::testing {

namespace {
constexpr std::string_view PACKED = "<script type=\"text/x-pavo-svgz\" id=\"";
constexpr std::string_view END = "</script>";
}  // namespace

bool unpack_viewer_pages(std::string& html, std::string* why) {
    bool all = true;
    for (std::size_t at = html.find(PACKED); at != std::string::npos;) {
        const std::size_t open_end = html.find('>', at);
        const std::size_t to = open_end == std::string::npos ? open_end : html.find(END, open_end);
        if (to == std::string::npos) {
            if (why) *why += "a packed page is not closed: " + html.substr(at, 60) + "\n";
            return false;
        }
        const std::size_t from = open_end + 1;
        const std::optional<std::string> page =
            svg::unpack_page(std::string_view(html).substr(from, to - from));
        if (!page) {
            all = false;
            if (why) *why += "a packed page does not unpack: " + html.substr(at, from - at) + "\n";
            at = html.find(PACKED, to);
            continue;
        }
        html.replace(from, to - from, *page);
        at = html.find(PACKED, from + page->size());
    }
    return all;
}

}  // namespace pavo::testing
