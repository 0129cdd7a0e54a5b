// SPDX-License-Identifier: MIT
#pragma once

// Part files built with the picture writer, and a run with its tables
// allocated and its library path pointing at a temporary directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/run.h"
#include "app/table_setup.h"
#include "library/part_lookup.h"
#include "library/part_reader.h"
#include "library/pin_marking.h"
#include "model/element.h"
#include "pictext/picture_writer.h"
#include "support/test_run.h"

namespace pavo::testing {

// A part file built element by element and encoded by the picture writer.
// A text of up to eight characters is its field as it stands (a trailing
// blank or '~' stays in it); a longer one is split over continuation records.
class PartFile {
  public:
    explicit PartFile(int version = 3, int mode_word = 0) {
        content_.version_byte = static_cast<std::uint8_t>('0' + version);
        content_.mode_word = w16(mode_word);
    }

    PartFile& version_byte(std::uint8_t b) {
        content_.version_byte = b;
        return *this;
    }
    PartFile& words(int kind, int xu, int yu, int xv, int yv, int ref = 0, int aux = 0, int tag = 0,
                    int attr = 0) {
        PicRecord r =
            words_record(static_cast<std::uint8_t>(kind), w16(xu), w16(yu), w16(xv), w16(yv));
        r.element.ref = w16(ref);
        r.element.aux = w16(aux);
        r.element.tag = w16(tag);
        r.element.attr = static_cast<std::uint8_t>(attr);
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
    PartFile& uncounted(const RecordBytes& r) {
        content_.records.push_back(raw_record(r));
        return *this;
    }

    // The file; `count` overrides the header's element count.
    std::string bytes(std::optional<int> count = std::nullopt) const {
        PictureContent content = content_;
        content.element_count = w16(count.value_or(elements_));
        return picture_bytes(content);
    }
    int elements() const { return elements_; }

  private:
    PartFile& element(const PicRecord& r) {
        content_.records.push_back(r);
        ++elements_;
        return *this;
    }
    PartFile& with_text(std::uint8_t kind, int x, int y, int xv, const std::string& text) {
        PicRecord r = text.size() <= 8 ? field_record(kind, w16(x), w16(y), w16(xv), text)
                                       : text_record(w16(x), w16(y), text);
        r.element.kind = kind;
        r.element.xv = w16(xv);
        return element(r);
    }

    PictureContent content_;
    int elements_ = 0;
};

class LibraryTest : public ::testing::Test {
  protected:
    LibraryTest() {
        allocate_tables(run().page, run().tables, run().platform.allocator, run().console);
        run().settings.library_path = dir.str() + "/";
    }

    pavo::Run& run() { return *t.run; }
    PageTable& page() { return run().page; }
    LibraryTables& tables() { return run().tables; }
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
        load_part(run().parts, k);
        return k;
    }
    // Appends a part instance to the page.
    int instance(const std::string& name, std::int16_t ref = NO_REF) {
        int e = ++page().pic_count;
        Element& inst = page().pic.at(e);
        inst.kind = KIND_PART;
        inst.ref = ref;
        inst.name = name;
        return e;
    }

    TestRun t;
    TempDir dir;
};

}  // namespace pavo::testing
