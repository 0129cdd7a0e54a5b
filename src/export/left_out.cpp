// SPDX-License-Identifier: MIT
#include "export/left_out.h"

namespace pavo {

// Collects elements a conversion cannot draw and words them as report lines. The first element
// added of a kind fixes the position that is reported, and later ones only raise the count. The
// lines are built from these totals on request, so they cover what has been added up to that call.
void LeftOut::add(const Element& e) {
    Seen& s = kinds_[e.kind];
    if (s.count++ == 0) {
        s.x = e.xu;
        s.y = e.yu;
    }
}

std::vector<std::string> LeftOut::lines(const std::string& where, const std::string& tool) const {
    std::vector<std::string> out;
    for (const auto& [kind, s] : kinds_) {
        std::string line = where + " (" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
        if (s.count > 1) line += " and " + std::to_string(s.count - 1) + " more";
        line += ": " + kind_words(kind, s.count) + (s.count > 1 ? " are" : " is") +
                " left out: " + tool + " has nothing to draw " + (s.count > 1 ? "them" : "it") +
                " with";
        out.push_back(line);
    }
    return out;
}

std::string kind_words(int kind, int count) {
    const std::string k = std::to_string(kind);
    // Kind 10 has no shape of its own; PAVO's pictures mark it with a cross.
    const bool mark = kind == KIND_SHAPE_10;
    // Only a count of exactly one takes the article; zero would read as a plural.
    if (count == 1) return mark ? "a mark of kind " + k : "an element of unknown kind " + k;
    return std::to_string(count) + (mark ? " marks of kind " : " elements of unknown kind ") + k;
}

}  // namespace pavo
