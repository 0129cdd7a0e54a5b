// SPDX-License-Identifier: MIT
#include "drawing/page_reader.h"

#include <algorithm>

#include "model/strings.h"

namespace pavo {

namespace {

// Files before version 1 hold the reference number in bits 15..4 of xv.
std::int16_t convert_version0_ref(std::int16_t xv) {
    return w16((xv / 16) * 64 + (xv & 7));
}

}  // namespace

bool read_page_element(PictureFile& pf, const PictureHeader& header, Element& e) {
    if (!pf.read_record()) return false;
    pf.read_head(e);
    if (e.kind == KIND_TEXT) {
        e.name = read_text(pf);
    } else if (e.kind == KIND_PART) {
        if (header.version < 1) {
            e.name = pf.text_field();
            trim_blanks(e.name);
        } else {
            e.name = read_text(pf);
        }
        if (header.version < 1) e.xv = convert_version0_ref(e.xv);
        e.ref = e.xv;
        if (header.version < 3 && e.ref != NO_REF) e.ref = w16(e.ref - 1);
    } else {
        e.yv = pf.word(8);
        e.ref = pf.word(10);
        e.aux = pf.word(12);
        e.tag = pf.word(14);
    }
    return true;
}

bool read_page(PictureFile& pf, PageTable& t, Console& console, const std::string& file_name,
               platform::DirectoryCache* directories) {
    const int high = std::min<int>(t.pic_count, PIC_SLOTS - 1);
    for (int i = 0; i <= high; ++i) t.pic[i].clear();

    if (!pf.file.open(file_name + ".pic", directories)) {
        console.say(format("Can't open this file:%s\n", file_name.c_str()));
        console.wait_key();
        return false;
    }
    if (!pf.read_record()) {
        // Shorter than its header: nothing to read.
        t.pic_count = 0;
        pf.file.close();
        return true;
    }
    PictureHeader header = decode_header(pf.record);
    int n = header.element_count;
    if (n >= PAGE_ELEMENT_LIMIT) {
        console.say("Schematic FULL--objects not loaded\n");
        console.note_problem(design::ProblemKind::page_full, file_name + ".pic", "",
                             "Schematic FULL--objects not loaded");
        console.wait_key();
        n = PAGE_ELEMENT_LIMIT;
    }
    if (n < 0) n = 0;
    t.pic_count = static_cast<std::int16_t>(n);
    if (!pf.read_record()) n = 0;

    int i = 1;
    for (; i <= n; ++i)
        if (!read_page_element(pf, header, t.pic[i])) break;
    // A file that ends before its count keeps the elements it holds.
    t.pic_count = static_cast<std::int16_t>(i - 1);
    pf.file.close();
    return true;
}

}  // namespace pavo
