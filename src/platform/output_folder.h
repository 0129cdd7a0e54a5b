// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interrupts.h"
#include "platform/output_limit.h"

namespace pavo::platform {

// The file in an output folder that lists everything PAVO wrote there.
constexpr const char* MANIFEST_NAME = ".pavo-manifest";

// An output folder written whole: the files are made in a new hidden folder
// beside the final one, through that folder's descriptor and never through
// a link, and the new folder then takes the final name in one step (the old
// one, if any, is moved aside and removed). Until the commit, and whenever
// anything fails, the old folder stays as it was; so the folder always
// holds exactly one run's output.
//
// An existing folder is replaced only when it holds nothing but what its
// manifest lists (an earlier run's output) or nothing at all; a folder with
// anything else in it, or a name that is not a folder, is refused.
class OutputFolder {
  public:
    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder() { discard(); }

    // Starts the folder `path` (its parent folder must exist). False, with
    // error(), when the existing one may not be replaced or the new one
    // cannot be made.
    bool open(const std::string& path);
    // Writes a new file below it ("sym/RES.sym"), whole, making the folders
    // on its way that are not made yet; fails when the folder's files would
    // hold more than its limit together.
    bool write_file(const std::string& relative, std::string_view bytes);
    // The most the folder's files may hold together (OUTPUT_LIMIT unless set).
    void set_limit(std::uint64_t bytes) { limit_ = bytes; }
    // Writes the manifest and puts the new folder in place of the old one.
    // False, with error(), if this or any earlier step failed; the new
    // folder is gone then, and the old one as it was.
    bool commit();
    // Removes the new folder, if any; the final one is left alone.
    void discard();

    bool good() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    void fail(const std::string& why);
    void fail_errno(int err);
    bool check_existing();
    // The folder of `relative` in the new folder (a descriptor to close),
    // its folders made as needed, and the last name; -1 with errno.
    int open_parent_of(const std::string& relative, std::string& name);

    std::string path_;
    std::string parent_;
    std::string temp_;
    int temp_fd_ = -1;
    std::vector<std::string> written_;  // the manifest's lines, folders with a '/'
    std::uint64_t limit_ = OUTPUT_LIMIT;
    std::uint64_t size_ = 0;  // bytes of the files written so far

    std::string error_;
    Temporary temporary_;
};

// Checks that the folder `path` may be replaced by a new output: it does not
// exist, or is a folder (not a link) that is empty or holds only what its
// manifest lists. Otherwise false, with `error` saying why (naming one file
// PAVO did not write).
bool may_replace_folder(const std::string& path, std::string& error);

}  // namespace pavo::platform
