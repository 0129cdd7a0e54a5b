// SPDX-License-Identifier: MIT
#include "platform/output_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/test_run.h"

namespace pavo::platform {
namespace {

namespace fs = std::filesystem;
using pavo::testing::list_dir;
using pavo::testing::read_file;
using pavo::testing::TempDir;
using V = std::vector<std::string>;

// Writes `files` (name, text) as one output folder run; the error, or "".
std::string write_folder(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    OutputFolder folder;
    if (!folder.open(path)) return folder.error();
    for (const auto& [name, text] : files)
        if (!folder.write_file(name, text)) return folder.error();
    return folder.commit() ? "" : folder.error();
}

// The names beside an output folder that PAVO did not put there (hidden
// temporaries).
V hidden_names(const fs::path& dir) {
    V hidden;
    for (const std::string& name : list_dir(dir))
        if (name[0] == '.') hidden.push_back(name);
    return hidden;
}

TEST(OutputFolder, HoldsExactlyOneRunsFilesWithTheirManifest) {
    TempDir dir;
    const std::string out = dir.str() + "/lep";
    ASSERT_EQ(write_folder(out, {{"p1.sch", "1"}, {"p2.sch", "2"}, {"sym/R.sym", "r"}}), "");
    EXPECT_EQ(list_dir(out), (V{".pavo-manifest", "p1.sch", "p2.sch", "sym"}));
    const std::string manifest = read_file(out + "/.pavo-manifest");
    EXPECT_NE(manifest.find("\np1.sch\np2.sch\nsym/\nsym/R.sym\n"), std::string::npos) << manifest;
    // A smaller design into the old folder: nothing of the old one is left.
    ASSERT_EQ(write_folder(out + "/", {{"p1.sch", "new"}}), "");
    EXPECT_EQ(list_dir(out), (V{".pavo-manifest", "p1.sch"}));
    EXPECT_EQ(read_file(out + "/p1.sch"), "new");
    EXPECT_EQ(hidden_names(dir.path()), V{});
    // An empty folder (made for the output) is taken, with its permissions.
    fs::create_directory(dir.path() / "empty");
    ::chmod((dir.str() + "/empty").c_str(), 0750);
    ASSERT_EQ(write_folder(dir.str() + "/empty", {{"a.svg", "a"}}), "");
    struct stat st {};
    ASSERT_EQ(::stat((dir.str() + "/empty").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

// What may not be replaced is refused before anything is made, and left as
// it was; nothing is written outside the folder.
TEST(OutputFolder, RefusesWhatItDidNotWriteAndLeavesItAlone) {
    TempDir dir;
    TempDir outside;
    const std::string victim = outside.write("keep.txt", "keep");
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    const std::string base = dir.str();
    const Case cases[] = {
        {"foreign",
         [](const std::string& p) {
             fs::create_directory(p);
             std::ofstream(p + "/notes.txt") << "mine";
         },
         "it holds a file that PAVO did not write (" + base + "/foreign/notes.txt)"},
        {"linked",
         [&](const std::string& p) {
             ASSERT_EQ(write_folder(p, {{"p1.sch", "1"}, {"sym/R.sym", "r"}}), "");
             fs::remove_all(p + "/sym");
             fs::create_directory_symlink(outside.path(), p + "/sym");
         },
         "it holds a file that PAVO did not write (" + base + "/linked/sym)"},
        {"added",
         [](const std::string& p) {
             ASSERT_EQ(write_folder(p, {{"p1.sch", "1"}}), "");
             std::ofstream(p + "/p9.sch") << "someone else's";
             std::ofstream(p + "/zz.txt") << "and this";
         },
         "it holds 2 files that PAVO did not write (" + base + "/added/p9.sch and more)"},
        {"link", [&](const std::string& p) { fs::create_directory_symlink(outside.path(), p); },
         "it is a symbolic link, not a folder"},
        {"file", [](const std::string& p) { std::ofstream(p) << "x"; },
         "it exists and is not a folder"},
        {"no/such", [](const std::string&) {}, "the folder " + base + "/no does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = base + "/" + c.name;
        c.make(path);
        const V before =
            fs::exists(fs::symlink_status(path)) && fs::is_directory(fs::symlink_status(path))
                ? list_dir(path)
                : V{};
        const std::string error = write_folder(path, {{"p1.sch", "new"}, {"sym/R.sym", "new"}});
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        if (fs::is_directory(fs::symlink_status(path))) {
            EXPECT_EQ(list_dir(path), before);
        }
    }
    EXPECT_EQ(list_dir(outside.path()), V{"keep.txt"});
    EXPECT_EQ(read_file(victim), "keep");
    EXPECT_EQ(hidden_names(dir.path()), V{});
}

TEST(OutputFolder, AFailedRunLeavesTheOldFolderAsItWas) {
    TempDir dir;
    const std::string out = dir.str() + "/svg";
    ASSERT_EQ(write_folder(out, {{"p1.svg", "old"}}), "");
    for (const char* bad : {"../escape.svg", "sub/../../x", "/abs", ".pavo-manifest", "p1.svg/x"}) {
        OutputFolder folder;
        ASSERT_TRUE(folder.open(out)) << folder.error();
        EXPECT_TRUE(folder.write_file("p1.svg", "new"));
        EXPECT_FALSE(folder.write_file(bad, "x")) << bad;
        EXPECT_FALSE(folder.commit());
    }
    {
        OutputFolder dropped;  // never committed
        ASSERT_TRUE(dropped.open(out));
        EXPECT_TRUE(dropped.write_file("p2.svg", "new"));
    }
    EXPECT_EQ(list_dir(out), (V{".pavo-manifest", "p1.svg"}));
    EXPECT_EQ(read_file(out + "/p1.svg"), "old");
    EXPECT_EQ(list_dir(dir.path()), V{"svg"});
}

// The files of an output folder together may not grow past its limit: the
// file that would is named, and the old folder stays as it was.
TEST(OutputFolder, FilesPastTheLimitTogetherLeaveTheOldFolderAsItWas) {
    TempDir dir;
    const std::string out = dir.str() + "/svg";
    ASSERT_EQ(write_folder(out, {{"p1.svg", "old"}}), "");
    OutputFolder folder;
    folder.set_limit(10);
    ASSERT_TRUE(folder.open(out)) << folder.error();
    EXPECT_TRUE(folder.write_file("p1.svg", "123456"));
    EXPECT_TRUE(folder.write_file("p2.svg", "7890"));
    EXPECT_FALSE(folder.write_file("p3.svg", "x"));
    EXPECT_EQ(folder.error(),
              "p3.svg: it grew past 10 bytes, the most one output may hold (see docs/exports.md)");
    EXPECT_FALSE(folder.commit());
    EXPECT_EQ(list_dir(out), (V{".pavo-manifest", "p1.svg"}));
    EXPECT_EQ(read_file(out + "/p1.svg"), "old");
    EXPECT_EQ(list_dir(dir.path()), V{"svg"});
}

// A signal while the new folder is being written removes it, with all it
// holds, and ends with 128 + the signal's number; the old folder stays.
TEST(OutputFolder, ASignalRemovesTheNewFolderAndKeepsTheOldOne) {
    TempDir dir;
    const std::string out = dir.str() + "/lep";
    ASSERT_EQ(write_folder(out, {{"p1.sch", "old"}}), "");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        install_interrupt_handlers();
        OutputFolder folder;
        if (folder.open(out) && folder.write_file("p1.sch", "new") &&
            folder.write_file("sym/R.sym", "new"))
            ::raise(SIGTERM);
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(read_file(out + "/p1.sch"), "old");
    EXPECT_EQ(list_dir(dir.path()), V{"lep"});
}

}  // namespace
}  // namespace pavo::platform
