// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/element.h"
#include "platform/files.h"

namespace pavo {

constexpr int RECORD_SIZE = 16;
// Longest text an element can have.
constexpr std::size_t MAX_TEXT = 81;
// Most elements a page keeps; a header counting more is cut to this.
constexpr int PAGE_ELEMENT_LIMIT = 1990;

// The signed 16-bit little-endian word at bytes[0..1], as records hold them.
std::int16_t le_word(const std::uint8_t* bytes);
// The bytes up to the first NUL (or all `size` of them).
std::string bytes_text(const std::uint8_t* bytes, std::size_t size);

// A text gathered from an element's 8-byte field. A field ending in '~' is
// the end of the text: the records after it hold the pieces before, each in
// front of what was gathered so far, and each (its trailing blanks dropped)
// ending in '~' while another piece comes. A blank record empties the text.
struct Gathered {
    // Before '|' conversion; cut to its first `limit` characters.
    std::string text;
    // Continuation records taken.
    std::size_t used = 0;
    // False when the records ran out inside the text.
    bool complete = true;
};
// `next_record` gives the text of the next record (bytes_text of its 16
// bytes), nullopt when there is none; it is called only while the text goes on.
Gathered gather_text(std::string field,
                     const std::function<std::optional<std::string>()>& next_record,
                     std::size_t limit = std::string::npos);
// A gathered text as the readers keep it: its first MAX_TEXT characters,
// '|' turned to blanks, trailing blanks removed.
std::string text_as_read(std::string gathered);

// Header record of a picture file.
struct PictureHeader {
    std::int16_t element_count = 0;
    std::int16_t mode_word = 0;
    std::int16_t origin_x = 0;
    std::int16_t origin_y = 0;
    char sheet = 'A';
    int version = 0;
};

// The one open picture file and its record buffer, shared by the page reader
// and the part reader. Byte 16 of the buffer is always 0.
struct PictureFile {
    platform::InputFile file;
    std::array<std::uint8_t, RECORD_SIZE + 1> record{};

    // Reads the next record; false (and a zeroed buffer) at the end of the file.
    bool read_record();
    std::int16_t word(int offset) const;
    // Copies bytes 0..7 (xu, yu, kind, attr, xv) of the record into e.
    void read_head(Element& e) const;
    // Bytes 8..15 up to the first NUL.
    std::string text_field() const;
    // All 16 bytes up to the first NUL.
    std::string record_text() const;
};

PictureHeader decode_header(const std::array<std::uint8_t, RECORD_SIZE + 1>& record);
// The format version that header byte 10 gives: '0' + version, a non-digit
// byte giving some other (maybe negative) number.
int format_version(std::uint8_t byte);

// The text of the element record just read, gathered over the continuation
// records that follow it in the file, as the readers keep it.
std::string read_text(PictureFile& pf);

}  // namespace pavo
