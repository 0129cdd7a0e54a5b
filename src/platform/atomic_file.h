// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interrupts.h"
#include "platform/output_limit.h"

namespace pavo::platform {

// Directories whose renames are made durable together, each once: files
// committed one after another into one directory need only one sync of it,
// after the last. Whatever is still pending is synced when this goes away.
class DirectorySyncs {
  public:
    DirectorySyncs() = default;
    DirectorySyncs(const DirectorySyncs&) = delete;
    DirectorySyncs& operator=(const DirectorySyncs&) = delete;
    ~DirectorySyncs() { flush(); }

    void add(const std::string& dir);
    // Syncs every pending directory (a failure does not undo a rename, so
    // none is reported).
    void flush();

  private:
    std::vector<std::string> dirs_;
};

// A file written under a temporary name in the directory of its final path
// and renamed over that path only once it is complete and on disk. Until
// then, and whenever anything fails, the old file stays as it was; a file
// that is never committed is removed. The rename replaces a regular file or
// a symbolic link to one (or to nothing): a link is replaced, never followed.
//
// What cannot be replaced is written in place instead: "-" is standard
// output, and an existing character or block device, FIFO or socket (or a
// link to one) is opened and written as it is, never renamed over or
// removed. Such a write has no temporary file and cannot be undone.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { discard(); }

    // Starts the file for `path` (an ordinary path, not a DOS one). False,
    // with error(), when `path` is a directory or a file this process may
    // not write, or when no temporary file can be made beside it (or the
    // thing written in place cannot be opened).
    bool open(const std::string& path);
    // Appends bytes (buffered); false once anything has failed, or once the
    // file would grow past its limit (nothing more is written then).
    bool write(std::string_view bytes);
    // The most the file may hold (OUTPUT_LIMIT unless set).
    void set_limit(std::uint64_t bytes) { limit_ = bytes; }
    // Writes out the buffer, syncs, closes and renames over the final path,
    // then syncs the directory, or leaves that to `later` when one is given.
    // False, with error(), if this or any earlier step failed; the temporary
    // file is gone either way.
    bool commit(DirectorySyncs* later = nullptr);
    // Closes and removes the temporary file, if any; the final path is left
    // alone.
    void discard();

    bool is_open() const { return fd_ >= 0; }
    // True while every step so far has succeeded.
    bool good() const { return error_.empty(); }
    // Why the file could not be written (empty while all is well).
    const std::string& error() const { return error_; }

  private:
    bool drain();
    void fail(int err);
    bool open_in_place(const std::string& path, bool socket);

    int fd_ = -1;
    std::uint64_t limit_ = OUTPUT_LIMIT;
    std::uint64_t size_ = 0;  // bytes taken so far
    bool in_place_ = false;
    mode_t mode_ = 0;
    bool replaces_file_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    std::string path_;
    std::string dir_;
    std::string temp_;
    std::string buffer_;
    std::string error_;
    Temporary temporary_;
};

// The mode a file or folder created the ordinary way with `mode` gets (the
// umask taken off).
mode_t created_mode(mode_t mode);

// Makes a completed rename in `dir` durable; a directory that cannot be
// synced does not undo the rename, so failures are not reported.
void sync_directory(const std::string& dir);

// Writes all of `bytes` to the descriptor `fd`, waiting where it takes them
// slowly; the errno of the failure, or 0.
int write_all(int fd, std::string_view bytes);

// Writes `bytes` to `path` (an ordinary path, not a DOS one) so that the file
// is either left as it was or replaced whole (see AtomicFile), refusing more
// than `limit` bytes. On failure `error` says why.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error,
                           std::uint64_t limit = OUTPUT_LIMIT);

}  // namespace pavo::platform
