#pragma once

// Part files written byte by byte, and a run with its tables allocated and
// its library path pointing at a temporary directory.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/part_lookup.h"
#include "library/part_reader.h"
#include "library/pin_marking.h"
#include "state/run.h"
#include "state/table_ops.h"
#include "support/test_run.h"

namespace pavo::testing {

using Record = std::array<std::uint8_t, 16>;

inline void put_word(Record& r, int offset, int value) {
    r[offset] = static_cast<std::uint8_t>(value & 0xFF);
    r[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline void put_text(Record& r, int offset, int size, const std::string& text) {
    if (static_cast<int>(text.size()) > size) throw std::logic_error("text too long: " + text);
    for (std::size_t i = 0; i < text.size(); ++i)
        r[offset + i] = static_cast<std::uint8_t>(text[i]);
}

// A picture file: header, reserved record, element records. Texts longer
// than the 8-byte field are split over continuation records.
class PartFile {
  public:
    explicit PartFile(int version = 3, int mode_word = 0)
        : version_byte_(static_cast<std::uint8_t>('0' + version)), mode_word_(mode_word) {}

    PartFile& version_byte(std::uint8_t b) {
        version_byte_ = b;
        return *this;
    }
    PartFile& words(int kind, int xu, int yu, int xv, int yv, int ref = 0, int aux = 0, int tag = 0,
                    int attr = 0) {
        Record r = start(kind, xu, yu, xv, attr);
        put_word(r, 8, yv);
        put_word(r, 10, ref);
        put_word(r, 12, aux);
        put_word(r, 14, tag);
        return element(r);
    }
    PartFile& line(int x1, int y1, int x2, int y2) { return words(KIND_LINE, x1, y1, x2, y2); }
    PartFile& text(int x, int y, const std::string& text) {
        return with_text(KIND_TEXT, x, y, 0, text);
    }
    PartFile& part(int x, int y, int ref, const std::string& text) {
        return with_text(KIND_PART, x, y, ref, text);
    }
    // A record that is not counted in the header.
    PartFile& uncounted(const Record& r) {
        records_.push_back(r);
        return *this;
    }

    // The file; `count` overrides the header's element count.
    std::string bytes(std::optional<int> count = std::nullopt) const {
        Record header{};
        put_word(header, 0, count.value_or(elements_));
        put_word(header, 2, mode_word_);
        header[8] = 'A';
        header[10] = version_byte_;
        std::string out = as_string(header) + std::string(16, '\0');
        for (const Record& r : records_) out += as_string(r);
        return out;
    }
    int elements() const { return elements_; }

  private:
    static std::string as_string(const Record& r) {
        return std::string(reinterpret_cast<const char*>(r.data()), r.size());
    }
    Record start(int kind, int xu, int yu, int xv, int attr) const {
        Record r{};
        put_word(r, 0, xu);
        put_word(r, 2, yu);
        r[4] = static_cast<std::uint8_t>(kind);
        r[5] = static_cast<std::uint8_t>(attr);
        put_word(r, 6, xv);
        return r;
    }
    PartFile& element(const Record& r) {
        records_.push_back(r);
        ++elements_;
        return *this;
    }
    // The element record holds the end of the text, each continuation record
    // the piece before, the last one the beginning.
    PartFile& with_text(int kind, int x, int y, int xv, const std::string& text) {
        Record r = start(kind, x, y, xv, 0);
        if (text.size() <= 8) {
            put_text(r, 8, 8, text);
            return element(r);
        }
        put_text(r, 8, 8, text.substr(text.size() - 7) + "~");
        element(r);
        std::string rest = text.substr(0, text.size() - 7);
        while (!(rest.size() <= 16 && rest.back() != ' ')) {
            std::size_t n = std::min<std::size_t>(15, rest.size() - 1);
            Record c{};
            put_text(c, 0, 16, rest.substr(rest.size() - n) + "~");
            records_.push_back(c);
            rest.resize(rest.size() - n);
        }
        Record c{};
        put_text(c, 0, 16, rest);
        records_.push_back(c);
        return *this;
    }

    std::uint8_t version_byte_;
    int mode_word_;
    int elements_ = 0;
    std::vector<Record> records_;
};

class LibraryTest : public ::testing::Test {
  protected:
    LibraryTest() {
        allocate_tables(run());
        run().settings.library_path = dir.str() + "/";
    }

    pavo::Run& run() { return *t.run; }
    DesignTables& tables() { return run().tables; }
    Element& lib(int i) { return tables().lib.at(i); }
    PlistEntry& plist(int k) { return tables().plist.at(k); }

    // A new plist entry named `name`, as the part lookup makes it.
    int new_entry(const std::string& name) {
        int k = ++tables().plist_count;
        plist(k).name = name;
        return k;
    }
    void write(const std::string& name, const PartFile& file,
               std::optional<int> count = std::nullopt) {
        dir.write(name + ".pic", file.bytes(count));
    }
    // Writes the file and loads it into a new entry.
    int load(const std::string& name, const PartFile& file,
             std::optional<int> count = std::nullopt) {
        write(name, file, count);
        int k = new_entry(name);
        load_part(run(), k);
        return k;
    }
    // Appends a part instance to the page.
    int instance(const std::string& name, std::int16_t ref = NO_REF) {
        int e = ++tables().pic_count;
        Element& inst = tables().pic.at(e);
        inst.kind = KIND_PART;
        inst.ref = ref;
        inst.name = name;
        return e;
    }

    TestRun t;
    TempDir dir;
};

}  // namespace pavo::testing
