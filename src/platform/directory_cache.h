// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace pavo::platform {

// Directory listings for matching names without regard to ASCII case, each
// directory read once and then kept, so that a run that looks up many names
// in one directory (a long range of missing pages, say) does not read it
// again for every name. One cache lasts one run; files the run itself
// creates are added with `add`.
class DirectoryCache {
  public:
    // The entry of directory `dir` ("" for the working directory) that equals
    // `name` but for ASCII case, the first in sorted order; "" when none does
    // or the directory cannot be read.
    std::string find_ignoring_case(const std::string& dir, std::string_view name);
    // Records that `name` now exists in `dir`.
    void add(const std::string& dir, std::string_view name);
    // How many times a directory has been read (for tests).
    int reads() const { return reads_; }

  private:
    // Per directory: the folded name of every entry and its first spelling.
    using Listing = std::unordered_map<std::string, std::string>;
    Listing* listing_of(const std::string& dir, bool read_if_missing);

    std::map<std::pair<dev_t, ino_t>, Listing> listings_;
    int reads_ = 0;
};

}  // namespace pavo::platform
