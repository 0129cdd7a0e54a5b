#pragma once

#include <string>
#include <string_view>

namespace pavo::platform {

// Writes `bytes` to `path` (an ordinary path, not a DOS one) so that the file
// is either left as it was or replaced whole: the bytes go to a temporary
// file in the same directory, which is renamed over `path` once complete.
// On failure the temporary file is removed and `error` says why.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error);

// Creates a directory and any missing parents; false (and `error`) when it
// cannot be had or exists as something else.
bool make_directories(const std::string& path, std::string& error);

}  // namespace pavo::platform
