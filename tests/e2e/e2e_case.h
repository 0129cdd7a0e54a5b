// SPDX-License-Identifier: MIT
#pragma once

// The case folders of tests/e2e (e2e_test.cpp says what a case holds): their
// names, where their picture sources are, and the building of those sources
// with pictool into a run's folder. For the end-to-end executable, which
// defines PAVO_E2E_DIR, PAVO_EXAMPLES_DIR, PAVO_FIXTURES_DIR and
// PICTOOL_BINARY.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/command.h"

namespace pavo::test {

inline std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The folders of tests/e2e that hold an args file, sorted.
inline std::vector<std::string> e2e_case_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PAVO_E2E_DIR))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "args"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::filesystem::path e2e_case_dir(const std::string& name) {
    return std::filesystem::path(PAVO_E2E_DIR) / name;
}

// The folder of the case's sources: the case's own, or the one its sources
// file names ("examples/<dir>" or "e2e/<case>"); "" for an unknown name.
inline std::filesystem::path e2e_source_dir(const std::string& name) {
    const std::filesystem::path dir = e2e_case_dir(name);
    if (!std::filesystem::exists(dir / "sources")) return dir;
    const std::string where = first_line(read_text_file(dir / "sources"));
    if (where.rfind("examples/", 0) == 0)
        return std::filesystem::path(PAVO_EXAMPLES_DIR) / where.substr(9);
    if (where.rfind("e2e/", 0) == 0) return std::filesystem::path(PAVO_E2E_DIR) / where.substr(4);
    return {};
}

// Builds the case's pictures into `to`: the sources' *.txt and lib/*.txt,
// and into to/lib each part fixture (tests/fixtures/parts) that the
// sources' parts file names, one a line. False, with the reason in `why`,
// when something does not build.
inline bool build_e2e_case(const std::string& name, const std::filesystem::path& to,
                           std::string& why) {
    const std::filesystem::path from = e2e_source_dir(name);
    if (from.empty()) {
        why = "unknown sources of " + name;
        return false;
    }
    if (!build_design(PICTOOL_BINARY, from, to)) {
        why = "a source of " + from.string() + " does not build";
        return false;
    }
    std::ifstream parts(from / "parts");
    for (std::string part; std::getline(parts, part);) {
        if (part.empty()) continue;
        const std::filesystem::path source =
            std::filesystem::path(PAVO_FIXTURES_DIR) / "parts" / (part + ".txt");
        std::filesystem::create_directories(to / "lib");
        const std::string line =
            shell_quote(PICTOOL_BINARY) + " build " + shell_quote(source.string()) + " " +
            shell_quote((to / "lib" / (part + ".pic")).string()) + " >/dev/null";
        if (std::system(line.c_str()) != 0) {
            why = "the part fixture " + source.string() + " does not build";
            return false;
        }
    }
    return true;
}

}  // namespace pavo::test
