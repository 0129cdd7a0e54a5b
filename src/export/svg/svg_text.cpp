// SPDX-License-Identifier: MIT
#include "export/svg/svg_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "export/text_utf8.h"

namespace pavo::svg {

std::string xml_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                append_utf8_of(out, ch, true);
        }
    }
    return out;
}

std::string utf8_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) append_utf8_of(out, ch, true);
    return out;
}

std::string js_string(std::string_view text) {
    std::string out = "\"";
    for (char ch : utf8_text(text)) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '<':
                out += "\\u003c";
                break;
            case '>':
                out += "\\u003e";
                break;
            case '&':
                out += "\\u0026";
                break;
            default:
                out += ch;
        }
    }
    return out + "\"";
}

std::string num(double value) {
    if (!std::isfinite(value)) return "0";
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[40];
    if (rounded == std::floor(rounded))
        std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string s = buffer;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

}  // namespace pavo::svg
