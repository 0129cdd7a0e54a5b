// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/element.h"

// Drawing elements that a conversion leaves out, for its report: gathered
// per kind, each kind said once in words with its count and the position of
// its first element ("BIGp1 (160,380) and 2 more: 3 elements of unknown kind
// 3 are left out: KiCad has nothing to draw them with").
namespace pavo {

class LeftOut {
  public:
    // Takes in an element that `where` ("BIGp1", "symbol RES.sym") leaves out.
    void add(const Element& e);
    bool empty() const { return kinds_.empty(); }
    // One line per kind, in kind order; `tool` names the format ("Lepton").
    std::vector<std::string> lines(const std::string& where, const std::string& tool) const;

  private:
    struct Seen {
        int count = 0;
        int x = 0, y = 0;  // the first element's first point
    };
    std::map<int, Seen> kinds_;
};

// What an element of a kind is, in words: "an element of unknown kind 3",
// "a mark of kind 10"; with a count above one, the plural ("3 marks of kind 10").
std::string kind_words(int kind, int count = 1);

}  // namespace pavo
