// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/directory_cache.h"

namespace pavo::platform {

// Maps a DOS-style path onto the file system: '\' separates directories like
// '/', and a component that does not exist with its exact spelling matches a
// directory entry that differs only in ASCII case (the first in sorted order).
// With `for_create`, a last component that matches nothing keeps its spelling.
// Returns an empty string when no such file or directory can be found.
// Directory listings come from `cache` when one is given.
std::string resolve_dos_path(std::string_view dos_path, bool for_create,
                             DirectoryCache* cache = nullptr);

// A regular file opened read-only, read in fixed-size records.
class InputFile {
  public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    // Opens a DOS-style path; false when it is missing or not a regular file.
    bool open(std::string_view dos_path, DirectoryCache* cache = nullptr);
    // Reads exactly `size` bytes; false at the end of the file (a partial
    // record at the end counts as the end).
    bool read(std::uint8_t* buffer, std::size_t size);
    bool is_open() const { return fd_ >= 0; }
    void close();

  private:
    // Refills the buffer from the file; false at its end or on an error.
    bool fill();

    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
};

// Reads the whole of a regular file (an ordinary path) of at most `limit`
// bytes into `text`, as the pages are read: opened without blocking, so a
// FIFO or a device can neither hang the run nor feed it without end. False,
// with `error` saying why ("not a regular file", "larger than N bytes", or
// the system's reason), for anything else.
bool read_regular_file(const std::string& path, std::size_t limit, std::string& text,
                       std::string& error);

// An output text file whose lines end in CR LF, as DOS text files do. It is
// written whole or not at all (see AtomicFile): the old file of the name
// stays as it was until close() succeeds.
class OutputFile {
  public:
    // Creates a DOS-style path (an existing file matching it without regard
    // to case is the one replaced); false when that fails. A file the run
    // creates is added to `cache`, when one is given.
    bool create(std::string_view dos_path, DirectoryCache* cache = nullptr);
    // Writes text, turning every "\n" into "\r\n".
    void write(std::string_view text);
    // True while every write so far has succeeded.
    bool good() const { return file_.good(); }
    // Completes the file and puts it in place; false if any write or this
    // failed, and then the old file is untouched. With `later`, the sync of
    // the directory is left to it.
    bool close(DirectorySyncs* later = nullptr);
    // The file and the reason it could not be written, once something failed.
    std::string error() const;

  private:
    AtomicFile file_;
    std::string name_;
    std::string path_;
    DirectoryCache* cache_ = nullptr;
};

}  // namespace pavo::platform
