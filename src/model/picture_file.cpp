#include "model/picture_file.h"

#include <cstring>

#include "model/strings.h"

namespace pavo {

namespace {

std::string bytes_to_nul(const std::uint8_t* bytes, std::size_t size) {
    std::size_t n = 0;
    while (n < size && bytes[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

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
    return bytes_to_nul(record.data() + 8, 8);
}

std::string PictureFile::record_text() const {
    return bytes_to_nul(record.data(), RECORD_SIZE);
}

PictureHeader decode_header(const std::array<std::uint8_t, RECORD_SIZE + 1>& r) {
    auto word = [&](int o) { return le_word(r.data() + o); };
    PictureHeader h;
    h.element_count = word(0);
    h.mode_word = word(2);
    h.origin_x = word(4);
    h.origin_y = word(6);
    h.sheet = (r[8] >= 'A' && r[8] <= 'E') ? static_cast<char>(r[8]) : 'A';
    h.version = static_cast<int>(static_cast<std::int8_t>(r[10])) - 48;
    return h;
}

std::string read_text(PictureFile& pf) {
    std::string t = pf.text_field();
    std::string result;
    if (!t.empty() && t.back() == '~') {
        t.pop_back();
        // Pieces are put in front, so only the first MAX_TEXT characters of the
        // whole can survive: keep no more than that while gathering.
        std::string gathered = left_chars(t, MAX_TEXT);
        for (;;) {
            if (!pf.read_record()) {
                // The file ends inside the text: keep what was gathered.
                result = gathered;
                break;
            }
            std::string s = pf.record_text();
            trim_blanks(s);
            if (s.empty()) return std::string();
            bool more = s.back() == '~';
            if (more) s.pop_back();
            gathered = left_chars(s + gathered, MAX_TEXT);
            if (!more) {
                result = gathered;
                break;
            }
        }
    } else {
        result = t;
        trim_blanks(result);
    }
    bars_to_blanks(result);
    trim_blanks(result);
    return result;
}

}  // namespace pavo
