// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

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
        {dir.str() + "/missing/x.txt", "the folder " + dir.str() + "/missing does not exist"},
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
    EXPECT_EQ(error, "the folder " + dir.str() + "/missing does not exist");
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

// An output that grows past its limit is refused with the reason, whether it
// comes whole or as a stream, and the old file stays as it was.
TEST(WriteFileAtomically, AnOutputPastItsLimitIsRefusedAndNothingIsReplaced) {
    EXPECT_EQ(over_limit_text(OUTPUT_LIMIT),
              "it grew past 512 MiB, the most one output may hold (see docs/exports.md)");
    TempDir dir;
    const std::string path = dir.write("out.txt", "old");
    const std::string too_big =
        "it grew past 10 bytes, the most one output may hold (see "
        "docs/exports.md)";
    struct Case {
        const char* what;
        std::function<void(std::ostream&)> write;
        bool fits;
    };
    const Case cases[] = {
        {"exactly the limit", [](std::ostream& out) { out << "0123456789"; }, true},
        {"one byte more", [](std::ostream& out) { out << "0123456789x"; }, false},
        {"in pieces, more than a buffer",
         [](std::ostream& out) {
             for (int i = 0; i < 100000; ++i) out << "ab";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("out.txt", "old");
        std::string error;
        EXPECT_EQ(write_stream_atomically(path, c.write, error, 10), c.fits) << error;
        EXPECT_EQ(error, c.fits ? "" : too_big);
        if (!c.fits) {
            EXPECT_EQ(read_file(path), "old");
        }
        EXPECT_EQ(list_dir(dir.path()), V{"out.txt"});
        // The same bytes given whole.
        std::ostringstream whole;
        c.write(whole);
        dir.write("out.txt", "old");
        error.clear();
        EXPECT_EQ(write_file_atomically(path, whole.str(), error, 10), c.fits);
        EXPECT_EQ(error, c.fits ? "" : too_big);
        EXPECT_EQ(read_file(path), c.fits ? whole.str() : "old");
        EXPECT_EQ(list_dir(dir.path()), V{"out.txt"});
    }
}

// Everything a descriptor gives until its end.
std::string read_all(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
    return text;
}

// What is not a regular file is written where it is, never replaced: a FIFO
// (its reader gets the bytes), a link to one, a socket, a device node.
TEST(WriteFileAtomically, WritesInPlaceWhatIsNotARegularFile) {
    TempDir dir;
    const std::string fifo = dir.str() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, dir.path() / "to-fifo");
    const std::string big(300000, 'f');  // more than the FIFO holds at once
    for (const std::string& name : {fifo, dir.str() + "/to-fifo"}) {
        std::string got;
        std::thread reader([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            got = read_all(fd);
            ::close(fd);
        });
        std::string error;
        EXPECT_TRUE(write_file_atomically(name, big, error)) << name << ": " << error;
        reader.join();
        EXPECT_EQ(got.size(), big.size()) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "to-fifo"));

    const std::string socket_path = dir.str() + "/sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::string got;
    std::thread server([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        got = read_all(fd);
        ::close(fd);
    });
    std::string error;
    EXPECT_TRUE(write_file_atomically(socket_path, "to the socket", error)) << error;
    server.join();
    ::close(listener);
    EXPECT_EQ(got, "to the socket");
    EXPECT_TRUE(std::filesystem::is_socket(std::filesystem::symlink_status(socket_path)));

    // As root: a private null device, and the full one.
    const std::string null_node = dir.str() + "/null";
    if (::mknod(null_node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_TRUE(write_file_atomically(null_node, big, error)) << error;
        EXPECT_TRUE(std::filesystem::is_character_file(null_node));
    }
    const std::string full_node = dir.str() + "/full";
    if (::mknod(full_node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        EXPECT_FALSE(write_file_atomically(full_node, "x", error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_TRUE(std::filesystem::is_character_file(full_node));
    }
    for (const std::string& name : list_dir(dir.path()))
        EXPECT_NE(name[0], '.') << "a temporary file was left: " << name;
}

// A signal that ends the run while a temporary file exists removes it and
// ends the process with 128 + the signal's number; the old file stays.
TEST(WriteFileAtomically, ASignalRemovesTheTemporaryAndKeepsTheOldFile) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        const std::string path = dir.write("out.json", "old");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            install_interrupt_handlers();
            AtomicFile file;
            if (file.open(path) && file.write(std::string(100000, 'n'))) ::raise(sig);
            ::_exit(99);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << sig;
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_EQ(read_file(path), "old");
        EXPECT_EQ(list_dir(dir.path()), V{"out.json"});
    }
}

}  // namespace
}  // namespace pavo::platform
