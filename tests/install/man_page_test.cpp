// SPDX-License-Identifier: MIT
// The manual pages built from docs/man/*.1.md: man renders them without
// warnings, with the sections a user looks for and the version of the build.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/man_render.h"
#include "pavo_version.h"

namespace {

namespace fs = std::filesystem;

struct Page {
    std::string name;
    std::vector<std::string> sections;
    std::vector<std::string> phrases;
};

TEST(ManPages, RenderWithTheirSections) {
    if (!PAVO_MAN_PAGES_BUILT) GTEST_SKIP() << "pandoc was absent at build time: no manual pages";
    const std::vector<Page> pages = {
        {"pavo",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "THE CONSOLE DIALOGUE", "DOS PATHS",
          "FILES", "DIAGNOSTICS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"},
         {"pavo [OPTIONS] root p|n library-path", "RADIOp1p1", "--strict", "Can't open this file",
          "Net error----check schematic near pin"}},
        {"pictool",
         {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "DIAGNOSTICS", "EXIT STATUS",
          "EXAMPLES", "SEE ALSO"},
         {"pictool build", "pictool dump", "not written"}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        const fs::path file = fs::path(PAVO_MAN_DIR) / (page.name + ".1");
        ASSERT_TRUE(fs::exists(file)) << file;
        pavo::test::ManRender r = pavo::test::render_man_page(file);
        if (r.skipped) GTEST_SKIP() << r.why;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.warnings, "");
        for (const std::string& section : page.sections)
            EXPECT_NE(r.text.find("\n" + section + "\n"), std::string::npos)
                << "no section " << section << " in\n"
                << r.text;
        for (const std::string& phrase : page.phrases)
            EXPECT_NE(r.text.find(phrase), std::string::npos) << phrase;
        EXPECT_NE(r.text.find(std::string("pavo ") + PAVO_VERSION), std::string::npos)
            << "the footer names the version";
    }
}

}  // namespace
