// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pavo {

// Writes one JSON document to a stream as it goes, so that a large document
// is never held whole in memory. The caller opens and closes objects and
// arrays in order; the writer puts in the commas. Strings are escaped as
// nlohmann-json escapes them (invalid UTF-8 replaced by U+FFFD), numbers are
// written as nlohmann-json writes them.
class JsonWriter {
  public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter() { flush(); }
    // Hands what is buffered to the stream.
    void flush();

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The next item (value, key, object or array) starts a new line.
    void line() { line_ = true; }
    // A key of the object being written (plain ASCII, no quote or
    // backslash); its value follows.
    void key(std::string_view name);

    void value(std::string_view utf8);
    void value(const char* utf8) { value(std::string_view(utf8)); }
    void value(const std::string& utf8) { value(std::string_view(utf8)); }
    // A drawing text (bytes of code page 437) as UTF-8.
    void dos_text(std::string_view dos);
    void value(std::int64_t number);
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    void value(unsigned number) { value(static_cast<std::int64_t>(number)); }
    void value(std::int16_t number) { value(static_cast<std::int64_t>(number)); }
    void value(double number);
    void value(bool flag);
    void value(const std::vector<int>& numbers);
    // A value the caller wrote as this writer writes it (compact JSON).
    void json_value(std::string_view json);

    // True for text that is written as it stands: printable ASCII without
    // a quote or backslash.
    static bool plain(std::string_view text);

    template <typename T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }
    void dos_field(std::string_view name, std::string_view dos) {
        key(name);
        dos_text(dos);
    }

  private:
    // Before an item: the comma after the previous one, and a pending line break.
    void next_item();
    void push(char open);
    void pop(char close);

    static constexpr std::size_t BLOCK = 1 << 16;
    void put(char ch) {
        if (used_ == BLOCK) flush();
        buffer_[used_++] = ch;
    }
    void put(std::string_view text);
    void string(std::string_view utf8);

    std::ostream& out_;
    std::vector<char> buffer_ = std::vector<char>(BLOCK);  // handed to the stream in blocks
    std::size_t used_ = 0;
    std::vector<char> first_;  // per open container: no item written yet (1)
    bool after_key_ = false;
    bool line_ = false;
};

}  // namespace pavo
