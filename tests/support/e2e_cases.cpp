// SPDX-License-Identifier: MIT
#include "support/e2e_cases.h"

#include <algorithm>
#include <fstream>

namespace pavo::testing {

namespace fs = std::filesystem;

namespace {

const fs::path TESTS = PAVO_TESTS_SOURCE_DIR;
const fs::path E2E = TESTS / "e2e";

}  // namespace

std::vector<std::string> e2e_case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(E2E))
        if (entry.is_directory() && fs::exists(entry.path() / "args"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path e2e_case_dir(const std::string& name) {
    return E2E / name;
}

std::string e2e_case_line(const std::string& name, const std::string& file) {
    std::ifstream in(e2e_case_dir(name) / file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::vector<CaseSource> e2e_case_sources(const std::string& name, std::string& why) {
    fs::path from = e2e_case_dir(name);
    if (fs::exists(from / "sources")) {
        const std::string where = e2e_case_line(name, "sources");
        if (where.rfind("examples/", 0) == 0)
            from = TESTS.parent_path() / where;
        else if (where.rfind("e2e/", 0) == 0)
            from = TESTS / where;
        else {
            why = name + "/sources names no folder: " + where;
            return {};
        }
    }
    std::vector<CaseSource> found;
    for (const char* sub : {"", "lib"}) {
        std::error_code ignored;
        if (!fs::is_directory(from / sub, ignored)) continue;
        for (const auto& entry : fs::directory_iterator(from / sub))
            if (entry.is_regular_file() && entry.path().extension() == ".txt")
                found.push_back(
                    {entry.path(), (fs::path(sub) / entry.path().stem()).string() + ".pic"});
    }
    std::ifstream parts(from / "parts");
    for (std::string part; std::getline(parts, part);) {
        if (part.empty()) continue;
        const fs::path source = TESTS / "fixtures" / "parts" / (part + ".txt");
        if (!fs::is_regular_file(source)) {
            why = (from / "parts").string() + " names no part fixture: " + part;
            return {};
        }
        found.push_back({source, "lib/" + part + ".pic"});
    }
    std::sort(found.begin(), found.end(),
              [](const CaseSource& a, const CaseSource& b) { return a.picture < b.picture; });
    return found;
}

}  // namespace pavo::testing
