// SPDX-License-Identifier: MIT
#include "model/picture_file.h"

#include <cstring>

#include "model/strings.h"

namespace pavo {

bool PictureFile::read_record() {
    if (file.read(record.data(), RECORD_SIZE)) {
        record[RECORD_SIZE] = 0;
        return true;
    }
    record.fill(0);
    return false;
}

std::int16_t le_word(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::string bytes_text(const std::uint8_t* bytes, std::size_t size) {
    std::size_t n = 0;
    while (n < size && bytes[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

std::int16_t PictureFile::word(int offset) const {
    return le_word(record.data() + offset);
}

void PictureFile::read_head(Element& e) const {
    e.xu = word(0);
    e.yu = word(2);
    e.kind = record[4];
    e.attr = record[5];
    e.xv = word(6);
}

std::string PictureFile::text_field() const {
    return bytes_text(record.data() + 8, 8);
}

std::string PictureFile::record_text() const {
    return bytes_text(record.data(), RECORD_SIZE);
}

PictureHeader decode_header(const std::array<std::uint8_t, RECORD_SIZE + 1>& r) {
    auto word = [&](int o) { return le_word(r.data() + o); };
    PictureHeader h;
    h.element_count = word(0);
    h.mode_word = word(2);
    h.origin_x = word(4);
    h.origin_y = word(6);
    h.sheet = (r[8] >= 'A' && r[8] <= 'E') ? static_cast<char>(r[8]) : 'A';
    h.version = format_version(r[10]);
    return h;
}

Gathered gather_text(std::string field,
                     const std::function<std::optional<std::string>()>& next_record,
                     std::size_t limit) {
    Gathered g;
    g.text = std::move(field);
    if (g.text.empty() || g.text.back() != '~') {
        trim_blanks(g.text);
        return g;
    }
    g.text.pop_back();
    // Pieces are put in front, so only the first `limit` characters of the
    // whole can survive: keep no more than that while gathering.
    if (g.text.size() > limit) g.text.resize(limit);
    for (;;) {
        std::optional<std::string> s = next_record();
        if (!s) {
            g.complete = false;
            return g;
        }
        ++g.used;
        trim_blanks(*s);
        if (s->empty()) {
            g.text.clear();
            return g;
        }
        bool more = s->back() == '~';
        if (more) s->pop_back();
        g.text.insert(0, *s);
        if (g.text.size() > limit) g.text.resize(limit);
        if (!more) return g;
    }
}

std::string text_as_read(std::string gathered) {
    if (gathered.size() > MAX_TEXT) gathered.resize(MAX_TEXT);
    bars_to_blanks(gathered);
    trim_blanks(gathered);
    return gathered;
}

int format_version(std::uint8_t byte) {
    return static_cast<int>(static_cast<std::int8_t>(byte)) - 48;
}

std::string read_text(PictureFile& pf) {
    auto next = [&pf]() -> std::optional<std::string> {
        if (!pf.read_record()) return std::nullopt;
        return pf.record_text();
    };
    return text_as_read(gather_text(pf.text_field(), next, MAX_TEXT).text);
}

}  // namespace pavo
