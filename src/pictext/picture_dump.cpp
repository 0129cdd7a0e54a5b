// SPDX-License-Identifier: MIT
#include "pictext/picture_dump.h"

#include <cctype>
#include <vector>

#include "model/element.h"
#include "model/picture_file.h"
#include "model/strings.h"
#include "pictext/picture_text.h"
#include "pictext/picture_writer.h"

namespace pavo {

namespace {

std::int16_t word_at(const RecordBytes& r, int offset) {
    return le_word(r.data() + offset);
}

std::string hex(const RecordBytes& r) {
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i > 0) out.push_back(' ');
        out.push_back(DIGITS[r[i] >> 4]);
        out.push_back(DIGITS[r[i] & 15]);
    }
    return out;
}

bool all_zero(const RecordBytes& r) {
    for (std::uint8_t b : r)
        if (b != 0) return false;
    return true;
}

// Bytes `from`..`to` of a record as a quoted string, trailing NULs left to
// the writer's padding.
std::string quoted_bytes(const RecordBytes& r, std::size_t from, std::size_t to) {
    while (to > from && r[to - 1] == 0) --to;
    return quote_string(std::string(reinterpret_cast<const char*>(r.data() + from), to - from));
}

FieldBytes field_of(const RecordBytes& r) {
    FieldBytes f{};
    for (std::size_t i = 0; i < 8; ++i) f[i] = r[8 + i];
    return f;
}

std::string option(const char* key, int value) {
    return value == 0 ? std::string() : std::string(" ") + key + "=" + std::to_string(value);
}

// A record whose bytes 8..15 are words.
std::string words_line(const RecordBytes& r) {
    int kind = r[4];
    std::string a = std::to_string(word_at(r, 0)) + " " + std::to_string(word_at(r, 2));
    std::string b = std::to_string(word_at(r, 6)) + " " + std::to_string(word_at(r, 8));
    std::string rest = option("attr", r[5]) + option("ref", word_at(r, 10)) +
                       option("aux", word_at(r, 12)) + option("tag", word_at(r, 14));
    switch (kind) {
        case KIND_LINE:
            return "line " + a + " " + b + rest;
        case KIND_ELLIPSE:
            return "ellipse " + a + " " + b + rest;
        case KIND_DOT:
            return "dot " + a + option("xv", word_at(r, 6)) + option("yv", word_at(r, 8)) + rest;
        default:
            return "shape " + std::to_string(kind) + " " + a + " " + b + rest;
    }
}

std::string field_line(const RecordBytes& r) {
    return "field " + std::to_string(r[4]) + " " + std::to_string(r[5]) + " " +
           std::to_string(word_at(r, 0)) + " " + std::to_string(word_at(r, 2)) + " " +
           std::to_string(word_at(r, 6)) + " " + quoted_bytes(r, 8, 16);
}

// A text or part record that is not continued, in its plain form when the
// writer would give the same bytes, else as a raw field.
std::string plain_text_line(const RecordBytes& r, bool field_alone) {
    std::string t = bytes_text(r.data() + 8, 8);
    trim_blanks(t);
    FieldBytes field = field_of(r);
    bool exact;
    if (field_alone) {
        FieldBytes again{};
        for (std::size_t i = 0; i < t.size(); ++i) again[i] = static_cast<std::uint8_t>(t[i]);
        exact = again == field;
    } else {
        std::optional<TextRecords> split = split_text(t);
        exact = split && split->continuations.empty() && split->field == field;
    }
    if (!exact) return field_line(r);
    std::string pos = std::to_string(word_at(r, 0)) + " " + std::to_string(word_at(r, 2));
    if (r[4] == KIND_TEXT)
        return "text " + pos + " " + quote_string(t) + option("xv", word_at(r, 6)) +
               option("attr", r[5]);
    std::string attr = r[5] <= 3 ? option("orient", r[5]) : option("attr", r[5]);
    return "part " + pos + " " + std::to_string(word_at(r, 6)) + " " + quote_string(t) + attr;
}

// The reference word the page reader makes of a part's xv.
int reader_ref(std::int16_t xv, int version) {
    if (version < 1) xv = w16((xv / 16) * 64 + (xv & 7));
    int ref = xv;
    if (version < 3 && ref != NO_REF) ref = w16(ref - 1);
    return ref;
}

}  // namespace

PictureDump dump_picture(std::string_view bytes) {
    const std::size_t size = bytes.size();
    std::vector<RecordBytes> records((size + 15) / 16);
    for (std::size_t i = 0; i < size; ++i)
        records[i / 16][i % 16] = static_cast<std::uint8_t>(bytes[i]);
    auto complete = [&](std::size_t i) { return (i + 1) * 16 <= size; };

    std::string out;
    std::vector<std::string> problems;
    auto emit = [&](const std::string& line) { out += line + "\n"; };

    emit("# picture file of " + std::to_string(size) + " bytes");
    RecordBytes header = records.empty() ? RecordBytes{} : records[0];
    if (size < 32)
        problems.push_back("the file is shorter than two records (" + std::to_string(size) +
                           " bytes)");
    int count = word_at(header, 0);
    int version = format_version(header[10]);
    emit("count " + std::to_string(count));
    emit("mode " + std::to_string(word_at(header, 2)));
    emit("origin " + std::to_string(word_at(header, 4)) + " " + std::to_string(word_at(header, 6)));
    std::uint8_t sheet = header[8];
    emit(std::isalnum(sheet) ? std::string("sheet ") + static_cast<char>(sheet)
                             : "sheet byte=" + std::to_string(sheet));
    emit(header[10] >= '0' && header[10] <= '9'
             ? "version " + std::to_string(header[10] - '0')
             : "version byte=" + std::to_string(header[10]) + "  # reads as version " +
                   std::to_string(version));
    RecordBytes unused{};
    unused[9] = header[9];
    for (int i = 11; i < 16; ++i) unused[i] = header[i];
    if (!all_zero(unused)) emit("# unused header bytes: " + hex(header));
    if (count < 0) problems.push_back("negative element count " + std::to_string(count));
    if (count >= PAGE_ELEMENT_LIMIT)
        emit("# the page reader keeps only the first " + std::to_string(PAGE_ELEMENT_LIMIT) +
             " elements");

    if (records.size() > 1) {
        if (all_zero(records[1]))
            emit("# reserved record: all zero");
        else
            emit("reserved " + hex(records[1]));
    }

    int held = 0;
    std::size_t i = 2;
    while (i < records.size()) {
        if (held == std::max(count, 0))
            emit("# records beyond the header count (the readers ignore them):");
        const RecordBytes& r = records[i];
        if (!complete(i)) {
            emit("bytes " + hex(r) + "  # short record: " + std::to_string(size % 16) +
                 " of 16 bytes");
            break;
        }
        ++held;
        ++i;
        int kind = r[4];
        bool has_text = kind == KIND_TEXT || kind == KIND_PART;
        if (!has_text) {
            emit(words_line(r));
            continue;
        }
        bool field_alone = kind == KIND_PART && version < 1;
        std::string field = bytes_text(r.data() + 8, 8);
        std::string ref_note = kind == KIND_PART
                                   ? "  # ref " + std::to_string(reader_ref(word_at(r, 6), version))
                                   : std::string();
        if (field_alone || field.empty() || field.back() != '~') {
            emit(plain_text_line(r, field_alone) + ref_note);
            continue;
        }
        emit(field_line(r) + ref_note);
        // Its continuation records, up to one that does not end in '~' or is blank.
        std::vector<RecordBytes> conts;
        bool finished = false;
        while (i < records.size()) {
            const RecordBytes& c = records[i];
            std::string s = bytes_text(c.data(), 16);
            trim_blanks(s);
            if (!complete(i)) {
                emit("cont " + quoted_bytes(c, 0, 16) +
                     "  # short record: " + std::to_string(size % 16) + " of 16 bytes");
                ++i;
                break;
            }
            conts.push_back(c);
            ++i;
            if (s.empty()) {
                emit("cont " + quoted_bytes(c, 0, 16) + "  # blank: the text reads as empty");
                finished = true;
                break;
            }
            emit("cont " + quoted_bytes(c, 0, 16));
            if (s.back() != '~') {
                finished = true;
                break;
            }
        }
        Gathered g = gather_text(field_of(r), conts);
        emit("# element " + std::to_string(held) + " reads as " +
             quote_string(text_as_read(g.text)) +
             (g.text.size() > MAX_TEXT
                  ? " (cut from " + std::to_string(g.text.size()) + " characters)"
                  : std::string()));
        if (!finished) {
            problems.push_back("the file ends inside the continued text of element " +
                               std::to_string(held));
        }
    }
    if (size % 16 != 0 && size > 16)
        problems.push_back("the last record is short (" + std::to_string(size % 16) +
                           " of 16 bytes)");
    if (count > held)
        problems.push_back("the header counts " + std::to_string(count) +
                           " elements but the file holds " + std::to_string(held));
    if (size % 16 != 0 || size < 32) emit("truncate " + std::to_string(size));

    PictureDump dump;
    dump.text = out;
    dump.damaged = !problems.empty();
    for (const std::string& p : problems) {
        if (!dump.problem.empty()) dump.problem += "; ";
        dump.problem += p;
    }
    return dump;
}

}  // namespace pavo
