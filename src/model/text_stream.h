// SPDX-License-Identifier: MIT
#pragma once

#include <sstream>

namespace pavo {

// A string stream that says when memory runs out. A plain ostringstream
// swallows a failed growth: it sets badbit and drops everything after, so an
// output would be cut short and still be written as if whole. This one lets
// the std::bad_alloc through, as any other allocation does, and the output is
// reported as not written.
class TextStream : public std::ostringstream {
  public:
    TextStream() { exceptions(std::ios::badbit); }
};

}  // namespace pavo
