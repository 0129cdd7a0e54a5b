// SPDX-License-Identifier: MIT
#pragma once

// The case folders of tests/e2e (tests/e2e/e2e_test.cpp says what a case
// holds): their names and the picture sources each is built from.

#include <filesystem>
#include <string>
#include <vector>

namespace pavo::testing {

// A picture source of a case and the file it is built into, relative to the
// run's folder ("ROAD.pic", "lib/GATE.pic").
struct CaseSource {
    std::filesystem::path source;
    std::string picture;
};

// The folders of tests/e2e that hold an args file, sorted.
std::vector<std::string> e2e_case_names();
std::filesystem::path e2e_case_dir(const std::string& name);
// The case's first line of `file` ("" when it has none).
std::string e2e_case_line(const std::string& name, const std::string& file);
// What the case is built from: the *.txt and lib/*.txt of its sources (its
// own folder, or the one its sources file names: "examples/<dir>" or
// "e2e/<case>"), and the part fixtures (tests/fixtures/parts) that the
// sources' parts file names, one a line, into lib/. Sorted by picture.
// Empty, with the reason in `why`, when the sources file names no folder or
// a part fixture is missing.
std::vector<CaseSource> e2e_case_sources(const std::string& name, std::string& why);

}  // namespace pavo::testing
