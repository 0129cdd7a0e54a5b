// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace pavo::platform {

// Writes a file as `write` produces it on a stream, straight into the
// temporary file that replaces `path` once complete (see AtomicFile), so the
// bytes are never all held in memory. On failure `error` says why and the old
// file stays as it was.
bool write_stream_atomically(const std::string& path,
                             const std::function<void(std::ostream&)>& write, std::string& error);

}  // namespace pavo::platform
