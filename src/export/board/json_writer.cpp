// SPDX-License-Identifier: MIT
#include "export/board/json_writer.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "export/text_utf8.h"

namespace pavo {

bool JsonWriter::plain(std::string_view s) {
    for (char ch : s) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte >= 0x7F || ch == '"' || ch == '\\') return false;
    }
    return true;
}

void JsonWriter::flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
}

void JsonWriter::put(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer at all
    if (text.size() > BLOCK - used_) {
        flush();
        if (text.size() >= BLOCK) {
            out_.write(text.data(), static_cast<std::streamsize>(text.size()));
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

void JsonWriter::string(std::string_view utf8) {
    if (plain(utf8)) {
        put('"');
        put(utf8);
        put('"');
    } else {
        put(nlohmann::json(std::string(utf8))
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

void JsonWriter::next_item() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) put(',');
        first_.back() = 0;
    }
    if (line_) put('\n');
    line_ = false;
}

void JsonWriter::push(char open) {
    next_item();
    put(open);
    first_.push_back(1);
}

void JsonWriter::pop(char close) {
    if (line_) put('\n');
    line_ = false;
    put(close);
    first_.pop_back();
}

void JsonWriter::begin_object() {
    push('{');
}

void JsonWriter::end_object() {
    pop('}');
}

void JsonWriter::begin_array() {
    push('[');
}

void JsonWriter::end_array() {
    pop(']');
}

void JsonWriter::key(std::string_view name) {
    next_item();
    after_key_ = true;
    // Keys are short: written into the buffer in one go.
    if (name.size() + 3 > BLOCK - used_) flush();
    if (name.size() + 3 > BLOCK) {
        put('"');
        put(name);
        put('"');
        put(':');
        return;
    }
    char* at = buffer_.data() + used_;
    *at++ = '"';
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at++ = '"';
    *at = ':';
    used_ += name.size() + 3;
}

void JsonWriter::value(std::string_view utf8) {
    next_item();
    string(utf8);
}

void JsonWriter::dos_text(std::string_view dos) {
    next_item();
    if (plain(dos))
        string(dos);
    else
        string(utf8_of(dos));
}

void JsonWriter::value(std::int64_t number) {
    next_item();
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    put(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void JsonWriter::value(double number) {
    next_item();
    put(nlohmann::json(number).dump());
}

void JsonWriter::value(bool flag) {
    next_item();
    put(flag ? "true" : "false");
}

void JsonWriter::json_value(std::string_view json) {
    next_item();
    put(json);
}

void JsonWriter::value(const std::vector<int>& numbers) {
    begin_array();
    for (int n : numbers) value(n);
    end_array();
}

}  // namespace pavo
