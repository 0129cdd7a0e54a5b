// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "platform/output_limit.h"

namespace pavo::platform {

// Writes a file as `write` produces it on a stream, straight into the
// temporary file that replaces `path` once complete (see AtomicFile), so the
// bytes are never all held in memory. A file that grows past `limit` bytes
// fails (the stream goes bad, so a writer may stop early). On failure `error`
// says why and the old file stays as it was.
bool write_stream_atomically(const std::string& path,
                             const std::function<void(std::ostream&)>& write, std::string& error,
                             std::uint64_t limit = OUTPUT_LIMIT);

}  // namespace pavo::platform
