// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace pavo::platform {

// Grants memory requests; tests can make a chosen request fail.
class Allocator {
  public:
    // True when a block of this size may be had.
    bool grant(std::size_t size);
    // Let `count` more requests succeed, then fail every later one.
    void fail_after(long count) { remaining_ = count; }

  private:
    long remaining_ = -1;
};

// A text held in a block of known capacity (bytes, terminator included), so
// that growth rules can depend on the block size as it was requested.
struct TextBlock {
    std::string text;
    std::size_t capacity = 0;
};

}  // namespace pavo::platform
