// SPDX-License-Identifier: MIT
#include "export/board/json_writer.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "export/text_utf8.h"

namespace pavo {

namespace {

// Plain printable ASCII needs no escape and no conversion.
bool plain(std::string_view s) {
    for (char ch : s) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte >= 0x7F || ch == '"' || ch == '\\') return false;
    }
    return true;
}

}  // namespace

void JsonWriter::flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
}

void JsonWriter::put(std::string_view text) {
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
        first_.back() = false;
    }
    if (line_) put('\n');
    line_ = false;
}

void JsonWriter::push(char open) {
    next_item();
    put(open);
    first_.push_back(true);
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
    put('"');
    put(name);
    put('"');
    put(':');
    after_key_ = true;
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

void JsonWriter::value(const std::vector<int>& numbers) {
    begin_array();
    for (int n : numbers) value(n);
    end_array();
}

}  // namespace pavo
