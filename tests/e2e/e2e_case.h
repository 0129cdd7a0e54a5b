// SPDX-License-Identifier: MIT
#pragma once

// The building of an end-to-end case's pictures with pictool, for the
// end-to-end executable (which defines PICTOOL_BINARY).

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/command.h"
#include "support/e2e_cases.h"

namespace pavo::test {

inline std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Builds the case's pictures (pavo::testing::e2e_case_sources) into `to`.
// False, with the reason in `why`, when one does not build.
inline bool build_e2e_case(const std::string& name, const std::filesystem::path& to,
                           std::string& why) {
    for (const pavo::testing::CaseSource& s : pavo::testing::e2e_case_sources(name, why)) {
        const std::filesystem::path picture = to / s.picture;
        std::filesystem::create_directories(picture.parent_path());
        const std::string line = shell_quote(PICTOOL_BINARY) + " build " +
                                 shell_quote(s.source.string()) + " " +
                                 shell_quote(picture.string()) + " >/dev/null";
        if (std::system(line.c_str()) != 0) {
            why = s.source.string() + " does not build";
            return false;
        }
    }
    return why.empty();
}

}  // namespace pavo::test
