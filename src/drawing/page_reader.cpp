// SPDX-License-Identifier: MIT
#include "drawing/page_reader.h"

#include "model/strings.h"
#include "state/run.h"
#include "state/table_ops.h"

namespace pavo {

namespace {

// Files before version 1 hold the reference number in bits 15..4 of xv.
std::int16_t convert_version0_ref(std::int16_t xv) {
    return w16((xv / 16) * 64 + (xv & 7));
}

}  // namespace

void read_page(Run& run) {
    DesignTables& t = run.tables;
    PictureFile& pf = run.picture;
    clear_page(run);

    run.record.page_opened = pf.file.open(run.settings.page_file_name + ".pic", &run.directories);
    if (!run.record.page_opened) {
        run.say(format("Can't open this file:%s\n", run.settings.page_file_name.c_str()));
        run.wait_key();
        return;
    }
    if (!pf.read_record()) {
        // Shorter than its header: nothing to read.
        t.pic_count = 0;
        pf.file.close();
        return;
    }
    PictureHeader header = decode_header(pf.record);
    int n = header.element_count;
    if (n >= PAGE_ELEMENT_LIMIT) {
        run.say("Schematic FULL--objects not loaded\n");
        note_problem(run, design::ProblemKind::page_full, run.settings.page_file_name + ".pic", "",
                     "Schematic FULL--objects not loaded");
        run.wait_key();
        n = PAGE_ELEMENT_LIMIT;
    }
    if (n < 0) n = 0;
    t.pic_count = static_cast<std::int16_t>(n);
    if (!pf.read_record()) n = 0;

    int i = 1;
    for (; i <= n; ++i) {
        if (!pf.read_record()) break;
        Element& e = t.pic[i];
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
    }
    // A file that ends before its count keeps the elements it holds.
    t.pic_count = static_cast<std::int16_t>(i - 1);
    pf.file.close();
}

}  // namespace pavo
