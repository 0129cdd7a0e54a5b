// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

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

// Files longer than one read: every record comes back whole and in order
// across the refills, whatever the record size, and the partial record at
// the end stays the end.
TEST(InputFile, ReadsRecordsAcrossRefillsOfItsBuffer) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 251));
    bytes.resize(200000 + 5);
    const std::string path = dir.write("big.pic", bytes);
    for (std::size_t size : {std::size_t{16}, std::size_t{7}, std::size_t{4096}}) {
        InputFile f;
        ASSERT_TRUE(f.open(path));
        std::vector<std::uint8_t> record(size);
        std::size_t offset = 0;
        while (f.read(record.data(), size)) {
            ASSERT_LE(offset + size, bytes.size()) << size;
            ASSERT_EQ(std::memcmp(record.data(), bytes.data() + offset, size), 0)
                << "record at " << offset << " of size " << size;
            offset += size;
        }
        EXPECT_EQ(offset, bytes.size() - bytes.size() % size) << size;
        EXPECT_FALSE(f.read(record.data(), 1)) << "the end stays the end";
    }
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

TEST(OutputFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    dir.write("X.NET", "old\r\n");
    OutputFile out;
    ASSERT_TRUE(out.create(dir.str() + "\\x.net"));
    {
        pavo::testing::FileSizeLimit limit(1000);
        out.write(std::string(100000, 'x') + "\n");
        EXPECT_FALSE(out.close());
    }
    EXPECT_FALSE(out.good());
    EXPECT_EQ(out.error(), dir.str() + "/X.NET: File too large");
    EXPECT_EQ(read_file(dir.path() / "X.NET"), "old\r\n");
    EXPECT_EQ(pavo::testing::list_dir(dir.path()), std::vector<std::string>{"X.NET"});
}

TEST(OutputFile, TheOldFileStaysUntilTheNewOneIsComplete) {
    TempDir dir;
    dir.write("x.net", "old\r\n");
    {
        OutputFile out;
        ASSERT_TRUE(out.create(dir.str() + "/x.net"));
        out.write("new\n");
        EXPECT_EQ(read_file(dir.path() / "x.net"), "old\r\n");
        // Dropped without close: nothing replaced, nothing left behind.
    }
    EXPECT_EQ(read_file(dir.path() / "x.net"), "old\r\n");
    EXPECT_EQ(pavo::testing::list_dir(dir.path()), std::vector<std::string>{"x.net"});
    OutputFile out;
    ASSERT_TRUE(out.create(dir.str() + "/x.net"));
    out.write("new\n");
    EXPECT_TRUE(out.close());
    EXPECT_EQ(read_file(dir.path() / "x.net"), "new\r\n");
}

TEST(OutputFile, ReplacesALinkNotWhatItPointsTo) {
    TempDir dir;
    TempDir outside;
    std::string victim = outside.write("victim", "keep");
    std::filesystem::create_symlink(victim, dir.path() / "One.NET");
    OutputFile out;
    ASSERT_TRUE(out.create(dir.str() + "/one.net"));
    out.write("netlist\n");
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read_file(victim), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "One.NET"));
    EXPECT_EQ(read_file(dir.path() / "One.NET"), "netlist\r\n");
}

TEST(OutputFile, KeepsThePermissionsAndOwnerOfTheFileItReplaces) {
    TempDir dir;
    std::string path = dir.write("x.ref", "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    OutputFile out;
    ASSERT_TRUE(out.create(path));
    out.write("new\n");
    ASSERT_TRUE(out.close());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u) << "root keeps the owner of what it replaces";
        EXPECT_EQ(st.st_gid, 65534u);
    }
}

TEST(OutputFile, RefusesADirectoryOrAFileItMayNotWrite) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "x.net");
    OutputFile out;
    EXPECT_FALSE(out.create(dir.str() + "/x.net"));
    EXPECT_EQ(out.error(), dir.str() + "/x.net: Is a directory");
    EXPECT_FALSE(out.close());
    if (geteuid() != 0) {
        std::string path = dir.write("ro.ref", "old");
        chmod(path.c_str(), 0444);
        EXPECT_FALSE(out.create(path));
        EXPECT_EQ(out.error(), path + ": Permission denied");
        EXPECT_EQ(read_file(path), "old");
    }
}

TEST(OutputFile, CannotCreateInAMissingOrReadOnlyDirectory) {
    TempDir dir;
    OutputFile out;
    EXPECT_FALSE(out.create(dir.str() + "/missing/x.net"));
    EXPECT_EQ(out.error(), dir.str() + "/missing/x.net: no such directory");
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

TEST(Console, ALongWordIsCutAndItsRestSkipped) {
    const std::string word = std::string(MAX_WORD, 'a') + std::string(100000, 'b');
    ScriptConsole script(word + " next");
    EXPECT_EQ(script.read_word(), std::string(MAX_WORD, 'a'));
    EXPECT_EQ(script.read_word(), "next");

    // The real console, on a file as standard input.
    TempDir dir;
    std::string path = dir.write("answers", word + " 7\n");
    int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    dup2(fd, STDIN_FILENO);
    ::close(fd);
    StdConsole console;
    auto first = console.read_word();
    auto second = console.read_word();
    auto third = console.read_word();
    dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(first, std::string(MAX_WORD, 'a'));
    EXPECT_EQ(second, "7");
    EXPECT_EQ(third, std::nullopt);
}

}  // namespace
}  // namespace pavo::platform
