// SPDX-License-Identifier: MIT
// `cmake --install` of the build into an empty prefix: the programs, the
// manual pages (and that man renders them), the documents, the example
// design and the completions; the installed pavo netlists the installed
// example design.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "install/man_render.h"
#include "pavo_version.h"
#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::CommandResult;
using pavo::test::read_text_file;
using pavo::test::run_command;
using pavo::test::ScratchDir;
using pavo::test::shell_quote;

class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        CommandResult r = run_command(shell_quote(PAVO_CMAKE_COMMAND) + " --install " +
                                          shell_quote(PAVO_BUILD_DIR) + " --prefix " +
                                          shell_quote(prefix.path().string()),
                                      prefix.path());
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    fs::path installed(const std::string& relative) const { return prefix.path() / relative; }

    ScratchDir prefix{"pavo-install"};
};

TEST_F(Install, PutsEveryFileWhereItBelongs) {
    std::vector<std::string> expected = {
        "bin/pavo",
        "bin/pictool",
        "share/bash-completion/completions/pavo",
        "share/bash-completion/completions/pictool",
        "share/doc/pavo/README.md",
        "share/doc/pavo/docs/drawing-guide.md",
        "share/doc/pavo/docs/output-format.md",
        "share/doc/pavo/docs/pic-text-format.md",
        "share/doc/pavo/docs/checks.md",
        "share/doc/pavo/docs/exports.md",
        "share/doc/pavo/docs/parts-map.md",
        "share/doc/pavo/docs/pictures.md",
        "share/doc/pavo/docs/lepton.md",
        "share/doc/pavo/docs/design.schema.json",
        "share/doc/pavo/docs/check-report.schema.json",
        "share/doc/pavo/docs/images/radio-page1.png",
        "share/doc/pavo/examples/radio/parts.toml",
        "share/doc/pavo/copyright",
        "share/doc/pavo/changelog.Debian.gz",
        "share/doc/pavo/examples/README.md",
        "share/doc/pavo/examples/radio/RADIOp1.txt",
        "share/doc/pavo/examples/radio/RADIOp1.pic",
        "share/doc/pavo/examples/radio/RADIOp2.pic",
        "share/doc/pavo/examples/radio/lib/7400.txt",
        "share/doc/pavo/examples/radio/lib/7400.pic",
    };
    if (PAVO_MAN_PAGES_BUILT) {
        expected.push_back("share/man/man1/pavo.1.gz");
        expected.push_back("share/man/man1/pictool.1.gz");
    }
    for (const std::string& file : expected)
        EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
    auto perms = fs::status(installed("bin/pavo")).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);
    // Nothing of the build tree comes along.
    for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
        EXPECT_EQ(entry.path().string().find("CMakeFiles"), std::string::npos) << entry.path();
}

TEST_F(Install, InstalledManualPagesRender) {
    if (!PAVO_MAN_PAGES_BUILT) GTEST_SKIP() << "pandoc was absent at build time: no manual pages";
    for (const std::string page : {"pavo", "pictool"}) {
        SCOPED_TRACE(page);
        pavo::test::ManRender r =
            pavo::test::render_man_page(installed("share/man/man1/" + page + ".1.gz"));
        if (r.skipped) GTEST_SKIP() << r.why;
        EXPECT_NE(r.text.find("SYNOPSIS"), std::string::npos) << r.text;
    }
}

// Every relative link of every installed document leads to an installed file.
TEST_F(Install, TheInstalledDocumentsLinksResolve) {
    const fs::path doc = installed("share/doc/pavo");
    const std::regex link(R"(\]\(([^)#\s]+)(#[^)]*)?\))");
    int links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(doc)) {
        if (entry.path().extension() != ".md") continue;
        const std::string text = read_text_file(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.find("://") != std::string::npos) continue;
            ++links;
            EXPECT_TRUE(fs::exists(entry.path().parent_path() / target))
                << entry.path() << " links to " << target;
        }
    }
    EXPECT_GT(links, 20);
}

// The example's own export command runs in a copy of the installed example.
TEST_F(Install, TheReadmesExportCommandRunsOnTheInstalledExample) {
    ScratchDir copy("pavo-installed-radio");
    fs::copy(installed("share/doc/pavo/examples/radio"), copy.path(), fs::copy_options::recursive);
    CommandResult r = run_command(
        "printf '1 2\\n' | " + shell_quote(installed("bin/pavo").string()) +
            " --parts parts.toml --kicad RADIO.kicad --tedax RADIO.tdx --json RADIO.json --bom "
            "RADIO.csv RADIOp1 p lib",
        copy.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_regular_file(copy.path() / "RADIO.kicad"));
}

TEST_F(Install, InstalledProgramsRunOnTheInstalledExample) {
    CommandResult v =
        run_command(shell_quote(installed("bin/pictool").string()) + " --version", prefix.path());
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("pictool ") + PAVO_VERSION + "\n");

    const fs::path radio = installed("share/doc/pavo/examples/radio");
    CommandResult r = run_command(
        "printf '1 2\\n' | " + shell_quote(installed("bin/pavo").string()) + " RADIOp1 p lib",
        radio);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string net = read_text_file(radio / "RADIO.net");
    EXPECT_NE(net.find("TONE----u1-6y,c1-2,TONE,u1-9a,u1-10b\r\n"), std::string::npos) << net;
    EXPECT_EQ(read_text_file(radio / "RADIO.ref"), "u1 7400 1 4\r\n");
}

}  // namespace
