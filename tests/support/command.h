// SPDX-License-Identifier: MIT
#pragma once

// Runs real programs for the end-to-end and install tests: a scratch
// directory, shell quoting and a command's status, stdout and stderr.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace pavo::test {

inline std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The clock-dependent parts of a console text or a netlist (the time and date
// of the header, the processing time), masked, so that two runs compare equal.
inline std::string mask_clock(const std::string& text) {
    static const std::regex clock(
        R"((Time: \d{1,2}:\d{2}|Date: [^\r\n]*|Processing time:[^\r\n]*))");
    return std::regex_replace(text, clock, "<clock>");
}

inline std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_text_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh directory under the system's temporary directory, removed at the
// end unless keep() was called (pavo::testing::TempDir in the unit tests).
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& prefix = "pavo-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        if (keep_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    void keep() { keep_ = true; }
    // Writes a file below the directory (making its folders) and returns its
    // full path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        write_text_file(p, bytes);
        return p.string();
    }

  private:
    std::filesystem::path path_;
    bool keep_ = false;
};

struct CommandResult {
    int status = -1;  // the exit status, or -1 when the command did not exit
    std::string out;
    std::string err;
};

// Runs a shell command in `dir` with standard input from /dev/null.
inline CommandResult run_command(const std::string& command, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / ".command.out";
    const std::filesystem::path err = dir / ".command.err";
    const std::string line = "cd " + shell_quote(dir.string()) + " && ( " + command +
                             " ) </dev/null >" + shell_quote(out.string()) + " 2>" +
                             shell_quote(err.string());
    const int raw = std::system(line.c_str());
    CommandResult result;
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = read_text_file(out);
    result.err = read_text_file(err);
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    std::filesystem::remove(err, ignored);
    return result;
}

// Builds every picture source of a design folder with pictool: `from`/*.txt
// into `to`/*.pic and `from`/lib/*.txt into `to`/lib/*.pic. False when one
// does not build.
inline bool build_design(const std::string& pictool, const std::filesystem::path& from,
                         const std::filesystem::path& to) {
    std::error_code ignored;
    for (const char* sub : {"", "lib"}) {
        if (!std::filesystem::is_directory(from / sub, ignored)) continue;
        std::filesystem::create_directories(to / sub);
        for (const auto& entry : std::filesystem::directory_iterator(from / sub)) {
            if (entry.path().extension() != ".txt") continue;
            std::filesystem::path out = to / sub / entry.path().stem();
            out += ".pic";
            const std::string line = shell_quote(pictool) + " build " +
                                     shell_quote(entry.path().string()) + " " +
                                     shell_quote(out.string()) + " >/dev/null";
            if (std::system(line.c_str()) != 0) return false;
        }
    }
    return true;
}

// True when a program of that name is on the PATH.
inline bool have_program(const std::string& name) {
    const std::string line = "command -v " + shell_quote(name) + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

}  // namespace pavo::test
