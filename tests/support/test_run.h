// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/platform.h"
#include "platform/run_end.h"
#include "support/command.h"

namespace pavo::testing {

// A run with a scripted console, a fixed clock and a controllable allocator.
struct TestRun {
    explicit TestRun(std::string input = {}) : console(std::move(input)) {}
    platform::ScriptConsole console;
    platform::FixedClock clock;
    platform::Allocator allocator;
    platform::Platform platform{console, clock, allocator};
    std::unique_ptr<Run> run = std::make_unique<Run>(platform);
};

// A fresh temporary directory, removed with the object.
using TempDir = pavo::test::ScratchDir;

inline std::string read_file(const std::filesystem::path& path) {
    return pavo::test::read_text_file(path);
}

// The names in a directory, sorted (to see that no temporary file is left).
std::vector<std::string> list_dir(const std::filesystem::path& dir);

// Lowers this process's file size limit to `bytes` while it lives, with
// SIGXFSZ ignored, so that a write beyond it fails as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    long saved_cur_ = 0;
    long saved_max_ = 0;
    void (*saved_handler_)(int) = nullptr;
};

}  // namespace pavo::testing
