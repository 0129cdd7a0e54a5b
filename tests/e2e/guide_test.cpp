// SPDX-License-Identifier: MIT
// The worked page of docs/drawing-guide.md is the end-to-end case
// tests/e2e/guide/: every file of the case (its sources, console and
// netlist) stands in the guide as a fenced block "```text <file>", word for
// word, and the guide gives the case's command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using pavo::test::read_text_file;

// The fenced blocks of a markdown text whose info string is "text <name>",
// by name.
std::map<std::string, std::string> named_blocks(const std::string& markdown) {
    std::map<std::string, std::string> blocks;
    const std::string open = "```text ";
    std::size_t pos = 0;
    while ((pos = markdown.find("\n" + open, pos)) != std::string::npos) {
        std::size_t name_start = pos + 1 + open.size();
        std::size_t body_start = markdown.find('\n', name_start);
        if (body_start == std::string::npos) break;
        std::string name = markdown.substr(name_start, body_start - name_start);
        std::size_t body_end = markdown.find("\n```", body_start);
        if (body_end == std::string::npos) break;
        EXPECT_EQ(blocks.count(name), 0u) << "two blocks for " << name;
        blocks[name] = markdown.substr(body_start + 1, body_end - body_start);
        pos = body_end + 4;
    }
    return blocks;
}

TEST(DrawingGuide, ShowsTheWorkedPageAsTheTestRunsIt) {
    const fs::path case_dir = fs::path(PAVO_E2E_DIR) / "guide";
    const fs::path guide =
        fs::path(PAVO_E2E_DIR).parent_path().parent_path() / "docs" / "drawing-guide.md";
    const std::string markdown = read_text_file(guide);
    ASSERT_FALSE(markdown.empty()) << guide;
    std::map<std::string, std::string> blocks = named_blocks(markdown);

    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(case_dir)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), case_dir).string();
        // The recorded exports (writer_goldens_test.cpp) are not in the guide.
        if (name.rfind("exports/", 0) == 0) continue;
        if (entry.path().extension() == ".txt" || name == "expected.console" ||
            name == "expected.net")
            files[name] = read_text_file(entry.path());
    }
    EXPECT_EQ(files.size(), 6u);
    for (const auto& [name, text] : files) {
        auto block = blocks.find(name);
        if (block == blocks.end()) {
            ADD_FAILURE() << "the guide has no block for " << name;
            continue;
        }
        EXPECT_EQ(block->second, text) << name;
    }
    for (const auto& [name, text] : blocks)
        EXPECT_EQ(files.count(name), 1u)
            << "the guide's block " << name << " is no file of the case";

    std::string args = read_text_file(case_dir / "args");
    args = args.substr(0, args.find('\n'));
    EXPECT_NE(markdown.find("\npavo " + args + "\n"), std::string::npos) << args;
    EXPECT_EQ(read_text_file(case_dir / "expected.ref"), "") << "the guide says LAMP.ref is empty";
}

}  // namespace
