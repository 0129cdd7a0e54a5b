// SPDX-License-Identifier: MIT
#include "platform/directory_cache.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/test_run.h"

namespace pavo::platform {
namespace {

using pavo::testing::TempDir;

TEST(DirectoryCache, ReadsEachDirectoryOnceForAnyNumberOfLookups) {
    TempDir dir;
    dir.write("BOARDp1.pic", "x");
    dir.write("lib/GATE.pic", "x");
    DirectoryCache cache;
    for (int page = 2; page < 500; ++page)
        EXPECT_EQ(
            resolve_dos_path(dir.str() + "/boardp" + std::to_string(page) + ".pic", false, &cache),
            "");
    EXPECT_EQ(resolve_dos_path(dir.str() + "/boardP1.PIC", false, &cache),
              dir.str() + "/BOARDp1.pic");
    EXPECT_EQ(resolve_dos_path(dir.str() + "/LIB/gate.pic", false, &cache),
              dir.str() + "/lib/GATE.pic");
    EXPECT_EQ(resolve_dos_path(dir.str() + "/lib/GATE.pic", false, &cache),
              dir.str() + "/lib/GATE.pic");
    EXPECT_EQ(cache.reads(), 2);
}

TEST(DirectoryCache, TheFirstSpellingInSortedOrderWins) {
    TempDir dir;
    dir.write("gate.pic", "x");
    dir.write("GATE.pic", "x");
    dir.write("Gate.pic", "x");
    DirectoryCache cache;
    EXPECT_EQ(cache.find_ignoring_case(dir.str(), "GATE.PIC"), "GATE.pic");
    cache.add(dir.str(), "GATE.PIC");
    EXPECT_EQ(cache.find_ignoring_case(dir.str(), "gate.pic"), "GATE.PIC");
    cache.add(dir.str(), "gate.PIC");
    EXPECT_EQ(cache.find_ignoring_case(dir.str(), "gate.pic"), "GATE.PIC");
    EXPECT_EQ(cache.find_ignoring_case(dir.str() + "/none", "x"), "");
}

TEST(DirectoryCache, FilesTheRunCreatesAreFound) {
    TempDir dir;
    dir.write("other", "x");
    DirectoryCache cache;
    EXPECT_EQ(resolve_dos_path(dir.str() + "/out.net", false, &cache), "");
    OutputFile out;
    ASSERT_TRUE(out.create(dir.str() + "/OUT.NET", &cache));
    out.write("x\n");
    ASSERT_TRUE(out.close());
    EXPECT_EQ(resolve_dos_path(dir.str() + "/out.net", false, &cache), dir.str() + "/OUT.NET");
    EXPECT_EQ(resolve_dos_path(dir.str() + "/Out.Net", true, &cache), dir.str() + "/OUT.NET");
    EXPECT_EQ(cache.reads(), 1);
}

}  // namespace
}  // namespace pavo::platform
