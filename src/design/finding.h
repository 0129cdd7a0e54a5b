// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the drawing checks found: plain data for the report, the pictures and
// the viewer.
namespace pavo::design {

enum class Severity { error, warning, note };

// "error", "warning" or "note", as reports and pictures name a severity.
inline const char* severity_word(Severity s) {
    switch (s) {
        case Severity::error:
            return "error";
        case Severity::warning:
            return "warning";
        case Severity::note:
            return "note";
    }
    return "note";
}

struct Finding {
    std::string code;  // stable code, e.g. "W103"
    Severity severity = Severity::warning;
    int page = -1;                  // index into Design::pages, or -1 for the design
    std::int16_t x = 0, y = 0;      // position in page coordinates
    bool placed = true;             // false: the finding concerns the page, at no point
    std::vector<int> slots;         // page element slots concerned
    std::vector<int> pins;          // indexes into Design::pins concerned
    std::vector<int> instances;     // indexes into Design::instances concerned
    std::vector<std::string> nets;  // net names concerned
    std::string message;            // one sentence: what is wrong and what to do
};

}  // namespace pavo::design
