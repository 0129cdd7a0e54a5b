// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

// The text of a drawing as it is written: appended to one string, numbers
// through std::to_chars. A drawing is hundreds of thousands of short pieces;
// through a string stream each would pay for a sentry and the locale's
// number formatting. Running out of memory throws std::bad_alloc, as any
// string does.
namespace pavo::svg {

// Text to be written escaped, as xml_text() does: `out << escaped(name)`.
struct Escaped {
    std::string_view text;
};
inline Escaped escaped(std::string_view text) {
    return {text};
}

class Markup {
  public:
    Markup& operator<<(Escaped text);  // in svg_text.cpp
    Markup& operator<<(std::string_view s) {
        text_.append(s);
        return *this;
    }
    Markup& operator<<(const char* s) { return *this << std::string_view(s); }
    Markup& operator<<(const std::string& s) { return *this << std::string_view(s); }
    Markup& operator<<(char c) {
        text_.push_back(c);
        return *this;
    }
    template <typename Number>
    requires(std::is_integral_v<Number> && !std::is_same_v<Number, char> &&
             !std::is_same_v<Number, bool>) Markup&
    operator<<(Number value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text_.append(digits, end);
        return *this;
    }

    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    std::string_view view() const { return text_; }
    std::string str() && { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace pavo::svg
