#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/atomic_stream.h"
#include "support/test_run.h"

namespace pavo::platform {
namespace {

using pavo::testing::list_dir;
using pavo::testing::read_file;
using pavo::testing::TempDir;
using V = std::vector<std::string>;

TEST(WriteFileAtomically, WritesNewFilesAndReplacesOldOnesWhole) {
    TempDir dir;
    std::string error;
    const std::string path = dir.str() + "/out.json";
    ASSERT_TRUE(write_file_atomically(path, "first", error)) << error;
    EXPECT_EQ(read_file(path), "first");
    const std::string big(300000, 'z');  // more than one buffer
    ASSERT_TRUE(write_file_atomically(path, big, error)) << error;
    EXPECT_EQ(read_file(path), big);
    // A name at the limit of a file name still gets a temporary file.
    const std::string long_name = dir.str() + "/" + std::string(250, 'n');
    EXPECT_TRUE(write_file_atomically(long_name, "long", error)) << error;
    EXPECT_EQ(list_dir(dir.path()), (V{std::string(250, 'n'), "out.json"}));
}

TEST(WriteFileAtomically, FailsWithAReasonAndLeavesEverythingAsItWas) {
    TempDir dir;
    dir.write("old.txt", "old");
    std::filesystem::create_directory(dir.path() / "folder");
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {dir.str() + "/missing/x.txt", "No such file or directory"},
        {dir.str() + "/folder", "Is a directory"},
        {dir.str() + "/folder/", "Invalid argument"},
        {"", "Invalid argument"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(write_file_atomically(c.path, "new", error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
    }
    {
        pavo::testing::FileSizeLimit limit(10);
        std::string error;
        EXPECT_FALSE(write_file_atomically(dir.str() + "/old.txt", std::string(100, 'x'), error));
        EXPECT_EQ(error, "File too large");
    }
    EXPECT_EQ(read_file(dir.path() / "old.txt"), "old");
    EXPECT_EQ(list_dir(dir.path()), (V{"folder", "old.txt"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "folder"));
}

TEST(WriteFileAtomically, ReplacesALinkNotItsTarget) {
    TempDir dir;
    TempDir outside;
    std::string victim = outside.write("victim", "keep");
    std::filesystem::create_symlink(victim, dir.path() / "link");
    std::string error;
    ASSERT_TRUE(write_file_atomically(dir.str() + "/link", "mine", error)) << error;
    EXPECT_EQ(read_file(victim), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "link"));
    EXPECT_EQ(read_file(dir.path() / "link"), "mine");
}

// A file written through a stream as it is made: whole when the writer is
// done, the old one kept when the disk refuses it or the writer throws.
TEST(WriteStreamAtomically, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    dir.write("old.txt", "old");
    const std::string path = dir.str() + "/old.txt";
    std::string error;
    const std::string big(300000, 'z');
    ASSERT_TRUE(write_stream_atomically(
        path, [&](std::ostream& out) { out << "a" << big << 'b'; }, error))
        << error;
    EXPECT_EQ(read_file(path), "a" + big + "b");
    {
        pavo::testing::FileSizeLimit limit(10);
        EXPECT_FALSE(write_stream_atomically(
            path, [&](std::ostream& out) { out << big; }, error));
        EXPECT_EQ(error, "File too large");
    }
    EXPECT_THROW(write_stream_atomically(
                     path,
                     [](std::ostream& out) {
                         out << "half";
                         throw std::bad_alloc();
                     },
                     error),
                 std::bad_alloc);
    EXPECT_EQ(read_file(path), "a" + big + "b");
    EXPECT_FALSE(write_stream_atomically(
        dir.str() + "/missing/x.txt", [](std::ostream& out) { out << "x"; }, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_EQ(list_dir(dir.path()), (V{"old.txt"}));
}

TEST(AtomicFile, NothingIsReplacedBeforeCommit) {
    TempDir dir;
    std::string path = dir.write("x", "old");
    {
        AtomicFile file;
        ASSERT_TRUE(file.open(path));
        ASSERT_TRUE(file.write("new"));
        EXPECT_EQ(read_file(path), "old");
        EXPECT_EQ(list_dir(dir.path()).size(), 2u) << "the temporary file is beside it";
    }
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(list_dir(dir.path()), V{"x"});
    AtomicFile file;
    EXPECT_FALSE(file.write("x")) << "not open";
    EXPECT_FALSE(file.commit());
}

TEST(MakeDirectories, MakesMissingParentsAndRefusesWhatIsInTheWay) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(make_directories(dir.str() + "/a/b/c", error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a/b/c"));
    EXPECT_TRUE(make_directories(dir.str() + "/a/b", error)) << "an existing directory is fine";
    dir.write("file", "x");
    EXPECT_FALSE(make_directories(dir.str() + "/file", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(make_directories(dir.str() + "/file/sub", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(make_directories("", error));
}

}  // namespace
}  // namespace pavo::platform
