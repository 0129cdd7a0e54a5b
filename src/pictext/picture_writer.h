// SPDX-License-Identifier: MIT
#pragma once

// Encoding of picture files, for pictool and for test fixtures. The netlister
// itself never writes picture files.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/element.h"
#include "model/picture_file.h"

namespace pavo {

using RecordBytes = std::array<std::uint8_t, 16>;
using FieldBytes = std::array<std::uint8_t, 8>;

// A picture file that cannot be encoded as asked. `line` is the source line
// of the offending item when it came from a text description, else 0.
class PictureError : public std::runtime_error {
  public:
    PictureError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

// One item of the file after the reserved record: an element, and how its
// bytes 8..15 are written.
struct PicRecord {
    enum class Form {
        words,  // bytes 8..15 are yv, ref, aux, tag
        text,   // element.name goes into the field, split over continuation records
        field,  // element.name is the raw 8-byte field (NUL padded), never split
        raw,    // `bytes` exactly
        cont,   // element.name is one raw 16-byte continuation record (NUL padded)
    };
    Form form = Form::words;
    // The record's words; its name holds the text, field or continuation
    // record of the forms that have one.
    Element element;
    RecordBytes bytes{};
    int line = 0;

    // Continuation records do not count as elements in the header.
    bool is_element() const { return form != Form::cont; }
};

struct PictureContent {
    // Header count; by default the number of element records.
    std::optional<std::int16_t> element_count;
    std::int16_t mode_word = 0;
    std::int16_t origin_x = 0;
    std::int16_t origin_y = 0;
    std::uint8_t sheet = 'A';
    // Header byte 10, normally '0' + version.
    std::uint8_t version_byte = '3';
    RecordBytes reserved{};
    std::vector<PicRecord> records;
    // Cuts the encoded file to this many bytes (damaged-file fixtures).
    std::optional<std::size_t> truncate_to;
    int truncate_line = 0;

    // The format version the readers see (a non-digit byte gives a negative one).
    int version() const { return format_version(version_byte); }
};

PicRecord words_record(std::uint8_t kind, std::int16_t xu, std::int16_t yu, std::int16_t xv,
                       std::int16_t yv);
PicRecord line_record(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
PicRecord dot_record(std::int16_t x, std::int16_t y);
PicRecord text_record(std::int16_t x, std::int16_t y, std::string text);
PicRecord part_record(std::int16_t x, std::int16_t y, std::int16_t ref_word, std::string name,
                      std::uint8_t attr = 0);
PicRecord field_record(std::uint8_t kind, std::int16_t xu, std::int16_t yu, std::int16_t xv,
                       std::string field);
PicRecord cont_record(std::string bytes);
PicRecord raw_record(const RecordBytes& bytes);

// The field and continuation records (in file order) of a continued text.
struct TextRecords {
    FieldBytes field{};
    std::vector<RecordBytes> continuations;
};

// Encodes a text so that the readers' backward gathering gives exactly it back
// (before '|' conversion and the length limit). Nullopt, with the reason in
// `error`, when no encoding does.
std::optional<TextRecords> split_text(std::string_view text, std::string* error = nullptr);

// The text gathered from a field and the records after it, by the readers'
// rules (see gather_text in model/picture_file.h), without the length limit.
Gathered gather_text(const FieldBytes& field, const std::vector<RecordBytes>& following);

// Receives one problem found while encoding: the source line (0 for the file
// as a whole) and what is wrong.
using ProblemSink = std::function<void(int line, const std::string& message)>;

// The whole file, reporting every record that cannot be encoded to `problem`
// and leaving it out; the bytes are only meaningful when nothing was
// reported. Without `whole_file_checks` the element limit and `truncate` are
// not checked (their outcome depends on records that may be missing).
std::string encode_picture(const PictureContent& content, const ProblemSink& problem,
                           bool whole_file_checks);

// The whole file. Throws PictureError at the first problem.
std::string picture_bytes(const PictureContent& content);
// Writes the file to `path`, whole or not at all. Throws PictureError.
void write_picture(const PictureContent& content, const std::string& path);

}  // namespace pavo
