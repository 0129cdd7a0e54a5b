#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/console.h"
#include "support/test_run.h"

namespace pavo::platform {
namespace {

using pavo::testing::read_file;
using pavo::testing::TempDir;

TEST(DosPath, MatchesEveryComponentIgnoringCase) {
    TempDir dir;
    std::string part = dir.write("Lib/Sub/gate.pic", "x");
    std::string base = dir.str();
    EXPECT_EQ(resolve_dos_path(base + "\\LIB\\sub\\GATE.PIC", false), part);
    EXPECT_EQ(resolve_dos_path(base + "/lib\\\\Sub/Gate.pic", false), base + "/Lib/Sub/gate.pic");
    EXPECT_EQ(resolve_dos_path(base + "\\lib\\missing.pic", false), "");
    EXPECT_EQ(resolve_dos_path(base + "\\nodir\\gate.pic", true), "");
}

TEST(DosPath, ExactSpellingWinsThenFirstInSortedOrder) {
    TempDir dir;
    dir.write("demo.pic", "lower");
    dir.write("DEMO.pic", "upper");
    dir.write("Demo.pic", "mixed");
    EXPECT_EQ(resolve_dos_path(dir.str() + "/Demo.pic", false), dir.str() + "/Demo.pic");
    // "DEMO.pic" < "Demo.pic" < "demo.pic" in byte order.
    EXPECT_EQ(resolve_dos_path(dir.str() + "/dEMO.pic", false), dir.str() + "/DEMO.pic");
}

TEST(DosPath, CreatingKeepsTheGivenSpellingOrReusesAMatch) {
    TempDir dir;
    dir.write("OUT.NET", "old");
    EXPECT_EQ(resolve_dos_path(dir.str() + "\\out.net", true), dir.str() + "/OUT.NET");
    EXPECT_EQ(resolve_dos_path(dir.str() + "\\new.REF", true), dir.str() + "/new.REF");
    EXPECT_EQ(resolve_dos_path("", true), "");
}

TEST(InputFile, OpensOnlyRegularFilesAndReadsWholeRecords) {
    TempDir dir;
    dir.write("a.pic", std::string(20, 'z'));
    InputFile f;
    ASSERT_TRUE(f.open(dir.str() + "\\A.PIC"));
    std::uint8_t buf[16];
    EXPECT_TRUE(f.read(buf, 16));
    EXPECT_FALSE(f.read(buf, 16)) << "a partial record counts as the end";
    f.close();

    EXPECT_FALSE(f.open(dir.str())) << "a directory is not a picture file";
    std::string fifo = dir.str() + "/pipe.pic";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(f.open(fifo)) << "a FIFO must not hang the run";
    EXPECT_FALSE(f.open(dir.str() + "/none.pic"));
}

TEST(InputFile, ReadOnlyFilesCanBeRead) {
    TempDir dir;
    std::string path = dir.write("ro.pic", std::string(16, 'a'));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    InputFile f;
    EXPECT_TRUE(f.open(path));
}

TEST(OutputFile, EndsEveryLineInCarriageReturnAndLineFeed) {
    TempDir dir;
    OutputFile out;
    ASSERT_TRUE(out.create(dir.str() + "\\x.net"));
    out.write("one\ntwo");
    out.write("\n\nthree\n");
    EXPECT_TRUE(out.close());
    EXPECT_EQ(read_file(dir.path() / "x.net"), "one\r\ntwo\r\n\r\nthree\r\n");
}

TEST(OutputFile, ReportsAFullDisk) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.path() / "full.net");
    OutputFile out;
    ASSERT_TRUE(out.create(dir.str() + "/full.net"));
    out.write(std::string(100000, 'x') + "\n");
    EXPECT_FALSE(out.close());
}

TEST(OutputFile, CannotCreateInAMissingOrReadOnlyDirectory) {
    TempDir dir;
    OutputFile out;
    EXPECT_FALSE(out.create(dir.str() + "/missing/x.net"));
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir.path() / "ro");
        chmod((dir.path() / "ro").c_str(), 0555);
        EXPECT_FALSE(out.create(dir.str() + "/ro/x.net"));
    }
}

TEST(Console, WordsAreWhitespaceDelimited) {
    ScriptConsole console(" \tone\ntwo  three\r\n");
    EXPECT_EQ(console.read_word(), "one");
    EXPECT_EQ(console.read_word(), "two");
    EXPECT_EQ(console.read_word(), "three");
    EXPECT_EQ(console.read_word(), std::nullopt);
    EXPECT_EQ(console.read_word(), std::nullopt);
}

}  // namespace
}  // namespace pavo::platform
