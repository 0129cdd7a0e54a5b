// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace pavo::platform {

// The most one output may hold: a file, or an output folder with all its
// files (docs/exports.md). A drawing that makes more is almost certainly
// not what anyone meant, and the output is refused rather than left to fill
// the disk; nothing of it is put in place.
constexpr std::uint64_t OUTPUT_LIMIT = std::uint64_t{512} * 1024 * 1024;

// Why an output of more than `limit` bytes was not written.
std::string over_limit_text(std::uint64_t limit);

}  // namespace pavo::platform
