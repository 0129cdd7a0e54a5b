// SPDX-License-Identifier: MIT
// `cpack -G DEB` builds a Debian package that installs and runs.
//
// As root the package is installed with dpkg -i into a scratch root whose
// package database is a copy of the system's, so dpkg checks its
// dependencies against this system without changing it; with
// PAVO_TEST_SYSTEM_INSTALL=1 (CI, in a throw-away container) it is installed
// into the system itself and removed again. Without root it is unpacked with
// dpkg-deb -x.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pavo_version.h"
#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::CommandResult;
using pavo::test::have_program;
using pavo::test::run_command;
using pavo::test::ScratchDir;
using pavo::test::shell_quote;

fs::path only_deb(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".deb") found.push_back(entry.path());
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? fs::path() : found.front();
}

// Builds the package and installs it once for the tests below.
class DebianPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!have_program("dpkg-deb")) return;
        work = new ScratchDir("pavo-package");
        const fs::path dir = work->path();
        CommandResult built =
            run_command(shell_quote(PAVO_CPACK_COMMAND) + " -G DEB --config " +
                            shell_quote(std::string(PAVO_BUILD_DIR) + "/CPackConfig.cmake") +
                            " -B " + shell_quote(dir.string()),
                        dir);
        setup_log = built.out + built.err;
        if (built.status != 0) return;
        deb = only_deb(dir);
        if (deb.empty()) return;

        const char* wanted = std::getenv("PAVO_TEST_SYSTEM_INSTALL");
        system_install = ::geteuid() == 0 && wanted && std::string(wanted) == "1";
        root = dir / "root";
        fs::create_directories(root);
        CommandResult installed;
        if (system_install) {
            root = "/";
            installed = run_command("dpkg -i " + shell_quote(deb.string()), dir);
        } else if (::geteuid() == 0 && have_program("dpkg")) {
            const fs::path admin = root / "var/lib/dpkg";
            for (const char* sub : {"info", "updates", "triggers"})
                fs::create_directories(admin / sub);
            fs::copy_file("/var/lib/dpkg/status", admin / "status");
            installed = run_command(
                "dpkg --root=" + shell_quote(root.string()) + " -i " + shell_quote(deb.string()),
                dir);
        } else {
            installed = run_command(
                "dpkg-deb -x " + shell_quote(deb.string()) + " " + shell_quote(root.string()), dir);
        }
        setup_log += installed.out + installed.err;
        installed_ok = installed.status == 0;
    }

    static void TearDownTestSuite() {
        if (system_install && installed_ok) run_command("dpkg -r pavo", work->path());
        delete work;
        work = nullptr;
    }

    void SetUp() override {
        if (!have_program("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
        ASSERT_FALSE(deb.empty()) << setup_log;
        ASSERT_TRUE(installed_ok) << setup_log;
    }

    static CommandResult run(const std::string& command) {
        return run_command(command, work->path());
    }

    static inline ScratchDir* work = nullptr;
    static inline std::string setup_log;
    static inline fs::path deb;
    static inline fs::path root;
    static inline bool system_install = false;
    static inline bool installed_ok = false;
};

TEST_F(DebianPackage, NamesItselfAndHoldsTheInstalledFiles) {
    // The version carries a Debian revision.
    EXPECT_EQ(deb.filename().string().rfind(std::string("pavo_") + PAVO_VERSION + "-1_", 0), 0u)
        << deb;
    CommandResult fields = run("dpkg-deb -f " + shell_quote(deb.string()) +
                               " Package Version Depends Recommends Maintainer");
    EXPECT_NE(fields.out.find("Package: pavo\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find(std::string("Version: ") + PAVO_VERSION + "-1\n"), std::string::npos)
        << fields.out;
    EXPECT_NE(fields.out.find("libc6"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Recommends: bash-completion\n"), std::string::npos) << fields.out;
    EXPECT_EQ(fields.out.find("localhost"), std::string::npos) << fields.out;

    CommandResult contents = run("dpkg-deb -c " + shell_quote(deb.string()));
    for (const std::string file :
         {"./usr/bin/pavo", "./usr/bin/pictool", "./usr/share/man/man1/pavo.1.gz",
          "./usr/share/man/man1/pictool.1.gz", "./usr/share/doc/pavo/copyright",
          "./usr/share/doc/pavo/changelog.Debian.gz",
          "./usr/share/bash-completion/completions/pavo",
          "./usr/share/bash-completion/completions/pictool",
          "./usr/share/doc/pavo/examples/radio/RADIOp1.pic"}) {
        if (!PAVO_MAN_PAGES_BUILT && file.find("/man/") != std::string::npos) continue;
        EXPECT_NE(contents.out.find(file + "\n"), std::string::npos) << file;
    }
}

// lintian, as Debian judges a package: no error and no warning.
TEST_F(DebianPackage, LintianFindsNoErrorOrWarning) {
    if (!have_program("lintian")) GTEST_SKIP() << "lintian is not installed";
    CommandResult r = run("lintian --fail-on error,warning " + shell_quote(deb.string()));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const char* tag : {"E: ", "W: "}) EXPECT_EQ(r.out.find(tag), std::string::npos) << r.out;
}

TEST_F(DebianPackage, InstalledProgramsRun) {
    const fs::path bin = root / "usr/bin";
    CommandResult pictool = run(shell_quote((bin / "pictool").string()) + " --version");
    EXPECT_EQ(pictool.status, 0);
    EXPECT_EQ(pictool.out, std::string("pictool ") + PAVO_VERSION + "\n");

    // The packaged pavo netlists the packaged example design (in a copy).
    const fs::path copy = work->path() / "radio";
    fs::copy(root / "usr/share/doc/pavo/examples/radio", copy, fs::copy_options::recursive);
    CommandResult r = run_command(
        "printf '1 2\\n' | " + shell_quote((bin / "pavo").string()) + " RADIOp1 p lib", copy);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(pavo::test::read_text_file(copy / "RADIO.ref"), "u1 7400 1 4\r\n");
}

TEST_F(DebianPackage, InstalledPavoAnswersVersion) {
    CommandResult pavo = run(shell_quote((root / "usr/bin/pavo").string()) + " --version");
    EXPECT_EQ(pavo.status, 0);
    EXPECT_EQ(pavo.out, std::string("pavo ") + PAVO_VERSION + "\n");
}

}  // namespace
