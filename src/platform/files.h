#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pavo::platform {

// Maps a DOS-style path onto the file system: '\' separates directories like
// '/', and a component that does not exist with its exact spelling matches a
// directory entry that differs only in ASCII case (the first in sorted order).
// With `for_create`, a last component that matches nothing keeps its spelling.
// Returns an empty string when no such file or directory can be found.
std::string resolve_dos_path(std::string_view dos_path, bool for_create);

// A regular file opened read-only, read in fixed-size records.
class InputFile {
  public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    // Opens a DOS-style path; false when it is missing or not a regular file.
    bool open(std::string_view dos_path);
    // Reads exactly `size` bytes; false at the end of the file (a partial
    // record at the end counts as the end).
    bool read(std::uint8_t* buffer, std::size_t size);
    bool is_open() const { return file_ != nullptr; }
    void close();

  private:
    std::FILE* file_ = nullptr;
};

// An output text file whose lines end in CR LF, as DOS text files do.
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates (or truncates) a DOS-style path; false when that fails.
    bool create(std::string_view dos_path);
    // Writes text, turning every "\n" into "\r\n".
    void write(std::string_view text);
    // True while every write so far has succeeded.
    bool good() const { return ok_; }
    // Flushes and closes; false if any write or the close failed.
    bool close();

  private:
    std::FILE* file_ = nullptr;
    bool ok_ = true;
};

}  // namespace pavo::platform
