// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "app/run.h"
#include "app/table_setup.h"
#include "drawing/wire_cleanup.h"
#include "pictext/picture_text.h"
#include "support/sheet.h"
#include "support/test_run.h"

namespace pavo {
namespace {

using pavo::testing::make;
using pavo::testing::TablesRun;
using pavo::testing::TempDir;

// A full page followed by a page whose file is missing: the missing page keeps
// the previous count, and the empty slot after it must still be a slot of the
// page table, or every scan of the page reads past its end.
TEST(MissingPageAfterAFullPage, StaysInsideThePageTable) {
    TempDir dir;
    std::string source = "count 1990\n";
    for (int i = 1; i <= 1990; ++i) source += "text " + std::to_string(i) + " 0 \"T\"\n";
    dir.write("fullp1.pic", build_picture(source));

    TablesRun r;
    DesignTables& t = r.run.tables;
    r.run.settings.page_file_name = dir.str() + "/fullp1";
    load_page(r.run.parts, r.run.lookup, r.run.settings.page_file_name);
    ASSERT_EQ(t.pic_count, 1991);
    // The page pass labels unnamed nets until the table is full.
    while (append_pic_element(r.run.tables, make(KIND_TEXT, 0, 0, 0, 0, "def")))
        t.pic_count = t.pic_last;
    ASSERT_EQ(t.pic_count, PIC_SLOTS - 1);

    r.t.console.output.clear();
    r.run.settings.page_file_name = dir.str() + "/fullp2";
    load_page(r.run.parts, r.run.lookup, r.run.settings.page_file_name);
    EXPECT_EQ(r.out(), "Can't open this file:" + dir.str() +
                           "/fullp2\n"
                           "Loaded 2000 elements\n"
                           "Removed 0 non-orthogonal or small lines\n"
                           "Combined 0 connecting lines\n");
    EXPECT_LE(t.pic_count, PIC_SLOTS - 1);
    EXPECT_LE(t.pic_last, PIC_SLOTS - 1);
    for (int i = 0; i < PIC_SLOTS; ++i) EXPECT_EQ(t.pic[i].kind, KIND_DELETED) << i;
}

}  // namespace
}  // namespace pavo
