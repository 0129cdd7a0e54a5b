// SPDX-License-Identifier: MIT
#include "pictext/picture_writer.h"

#include "model/element.h"
#include "model/strings.h"
#include "pictext/picture_text.h"
#include "platform/atomic_file.h"

namespace pavo {

namespace {

constexpr std::size_t FIELD_SIZE = 8;
constexpr std::size_t CONT_SIZE = 16;
// Longest end piece: the field less its '~'.
constexpr std::size_t END_PIECE = FIELD_SIZE - 1;
// Longest middle piece: a record less its '~'.
constexpr std::size_t MIDDLE_PIECE = CONT_SIZE - 1;

void put_word(std::string& out, std::int16_t v) {
    auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

void put_padded(std::string& out, std::string_view s, std::size_t size) {
    out.append(s);
    out.append(size - s.size(), '\0');
}

template <std::size_t N>
std::array<std::uint8_t, N> padded(std::string_view s) {
    std::array<std::uint8_t, N> a{};
    for (std::size_t i = 0; i < s.size() && i < N; ++i) a[i] = static_cast<std::uint8_t>(s[i]);
    return a;
}

// A character that can end the beginning piece: the last continuation record
// must not end in '~' and loses its trailing blanks.
bool can_end_beginning(char c) {
    return c != ' ' && c != '~';
}

// Continuation records needed when the beginning piece has `begin` characters.
std::size_t records_for(std::size_t length, std::size_t begin) {
    std::size_t rest = length - begin;
    if (rest <= END_PIECE) return 1;
    return 1 + (rest - END_PIECE + MIDDLE_PIECE - 1) / MIDDLE_PIECE;
}

}  // namespace

Gathered gather_text(const FieldBytes& field, const std::vector<RecordBytes>& following) {
    std::size_t next = 0;
    return gather_text(bytes_text(field.data(), field.size()), [&]() -> std::optional<std::string> {
        if (next == following.size()) return std::nullopt;
        const RecordBytes& r = following[next++];
        return bytes_text(r.data(), r.size());
    });
}

std::optional<TextRecords> split_text(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<TextRecords> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    if (text.find('\0') != std::string_view::npos) return fail("a text cannot hold a NUL byte");

    TextRecords out;
    std::size_t n = text.size();
    if (n == 0) return out;
    char last = text.back();
    // Whole in the field: it must not look continued nor lose trailing blanks.
    // A short text ending in '~' gets a blank after it, which the reader drops.
    if (n <= FIELD_SIZE && can_end_beginning(last)) {
        out.field = padded<8>(text);
        return out;
    }
    if (n < FIELD_SIZE && last == '~') {
        out.field = padded<8>(std::string(text) + " ");
        return out;
    }

    // Continued: the last continuation record holds the beginning, 1..16
    // characters ending in neither a blank nor '~'. Take the fewest records,
    // then the shortest beginning, so the field and middle records are full.
    std::size_t best = 0;
    for (std::size_t j = 1; j <= std::min(n, CONT_SIZE); ++j) {
        if (!can_end_beginning(text[j - 1])) continue;
        if (best == 0 || records_for(n, j) < records_for(n, best)) best = j;
    }
    if (best == 0)
        return fail("cannot be stored: its first 16 characters hold nothing but blanks and '~'");

    std::string_view begin = text.substr(0, best);
    std::string_view rest = text.substr(best);
    std::size_t end_size = std::min(rest.size(), END_PIECE);
    out.field = padded<8>(std::string(rest.substr(rest.size() - end_size)) + "~");
    std::string_view middle = rest.substr(0, rest.size() - end_size);
    while (!middle.empty()) {
        std::size_t size = std::min(middle.size(), MIDDLE_PIECE);
        out.continuations.push_back(
            padded<16>(std::string(middle.substr(middle.size() - size)) + "~"));
        middle = middle.substr(0, middle.size() - size);
    }
    out.continuations.push_back(padded<16>(begin));

    Gathered check = gather_text(out.field, out.continuations);
    if (check.text != text || check.used != out.continuations.size() || !check.complete)
        return fail("cannot be stored so that it reads back the same");
    return out;
}

PicRecord words_record(std::uint8_t kind, std::int16_t xu, std::int16_t yu, std::int16_t xv,
                       std::int16_t yv) {
    PicRecord r;
    r.form = PicRecord::Form::words;
    r.element.kind = kind;
    r.element.xu = xu;
    r.element.yu = yu;
    r.element.xv = xv;
    r.element.yv = yv;
    return r;
}

PicRecord line_record(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    return words_record(KIND_LINE, x1, y1, x2, y2);
}

PicRecord dot_record(std::int16_t x, std::int16_t y) {
    return words_record(KIND_DOT, x, y, 0, 0);
}

PicRecord text_record(std::int16_t x, std::int16_t y, std::string text) {
    PicRecord r = words_record(KIND_TEXT, x, y, 0, 0);
    r.form = PicRecord::Form::text;
    r.element.name = std::move(text);
    return r;
}

PicRecord part_record(std::int16_t x, std::int16_t y, std::int16_t ref_word, std::string name,
                      std::uint8_t attr) {
    PicRecord r = words_record(KIND_PART, x, y, ref_word, 0);
    r.form = PicRecord::Form::text;
    r.element.attr = attr;
    r.element.name = std::move(name);
    return r;
}

PicRecord field_record(std::uint8_t kind, std::int16_t xu, std::int16_t yu, std::int16_t xv,
                       std::string field) {
    PicRecord r = words_record(kind, xu, yu, xv, 0);
    r.form = PicRecord::Form::field;
    r.element.name = std::move(field);
    return r;
}

PicRecord cont_record(std::string bytes) {
    PicRecord r;
    r.form = PicRecord::Form::cont;
    r.element.name = std::move(bytes);
    return r;
}

PicRecord raw_record(const RecordBytes& bytes) {
    PicRecord r;
    r.form = PicRecord::Form::raw;
    r.bytes = bytes;
    return r;
}

std::string encode_picture(const PictureContent& content, const ProblemSink& problem,
                           bool whole_file_checks) {
    std::string out;
    std::size_t elements = 0;
    for (const PicRecord& r : content.records)
        if (r.is_element()) ++elements;
    if (whole_file_checks && !content.element_count && elements > 32767)
        problem(0, "more than 32767 elements: give the count explicitly");
    std::int16_t count = content.element_count.value_or(static_cast<std::int16_t>(elements));

    put_word(out, count);
    put_word(out, content.mode_word);
    put_word(out, content.origin_x);
    put_word(out, content.origin_y);
    out.push_back(static_cast<char>(content.sheet));
    out.push_back('\0');
    out.push_back(static_cast<char>(content.version_byte));
    out.append(5, '\0');
    out.append(reinterpret_cast<const char*>(content.reserved.data()), content.reserved.size());

    for (const PicRecord& r : content.records) {
        const Element& e = r.element;
        auto head = [&] {
            put_word(out, e.xu);
            put_word(out, e.yu);
            out.push_back(static_cast<char>(e.kind));
            out.push_back(static_cast<char>(e.attr));
            put_word(out, e.xv);
        };
        switch (r.form) {
            case PicRecord::Form::words:
                head();
                put_word(out, e.yv);
                put_word(out, e.ref);
                put_word(out, e.aux);
                put_word(out, e.tag);
                break;
            case PicRecord::Form::text: {
                // Before version 1 a part's text is its field alone.
                if (e.kind == KIND_PART && content.version() < 1) {
                    std::string kept = e.name;
                    trim_blanks(kept);
                    if (e.name.size() > FIELD_SIZE || kept != e.name ||
                        e.name.find('\0') != std::string::npos) {
                        problem(r.line, "part text " + quote_string(e.name) +
                                            " does not fit the field of a version-0 file (at "
                                            "most 8 characters, no trailing blank, no NUL)");
                        break;
                    }
                    head();
                    put_padded(out, e.name, FIELD_SIZE);
                    break;
                }
                std::string why;
                std::optional<TextRecords> split = split_text(e.name, &why);
                if (!split) {
                    problem(r.line, "text " + quote_string(e.name) + ": " + why);
                    break;
                }
                head();
                out.append(reinterpret_cast<const char*>(split->field.data()), FIELD_SIZE);
                for (const RecordBytes& c : split->continuations)
                    out.append(reinterpret_cast<const char*>(c.data()), CONT_SIZE);
                break;
            }
            case PicRecord::Form::field:
                if (e.name.size() > FIELD_SIZE) {
                    problem(r.line, "field " + quote_string(e.name) + " is longer than 8 bytes");
                    break;
                }
                head();
                put_padded(out, e.name, FIELD_SIZE);
                break;
            case PicRecord::Form::cont:
                if (e.name.size() > CONT_SIZE) {
                    problem(r.line, "continuation record " + quote_string(e.name) +
                                        " is longer than 16 bytes");
                    break;
                }
                put_padded(out, e.name, CONT_SIZE);
                break;
            case PicRecord::Form::raw:
                out.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
                break;
        }
    }
    if (whole_file_checks && content.truncate_to) {
        if (*content.truncate_to > out.size())
            problem(content.truncate_line,
                    "cannot truncate to " + std::to_string(*content.truncate_to) +
                        " bytes: the file has only " + std::to_string(out.size()));
        else
            out.resize(*content.truncate_to);
    }
    return out;
}

std::string picture_bytes(const PictureContent& content) {
    return encode_picture(
        content, [](int line, const std::string& message) { throw PictureError(line, message); },
        true);
}

void write_picture(const PictureContent& content, const std::string& path) {
    std::string bytes = picture_bytes(content);
    std::string error;
    if (!platform::write_file_atomically(path, bytes, error))
        throw PictureError(0, "cannot write " + path + ": " + error);
}

}  // namespace pavo
