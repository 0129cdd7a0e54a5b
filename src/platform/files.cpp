// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pavo::platform {

namespace {

// The most of a file read at once.
constexpr std::size_t INPUT_CHUNK = 64 * 1024;

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

}  // namespace

std::string resolve_dos_path(std::string_view dos_path, bool for_create, DirectoryCache* cache) {
    if (dos_path.empty()) return {};
    // Without a run's cache, every lookup reads its directory afresh.
    DirectoryCache own_cache;
    if (cache == nullptr) cache = &own_cache;
    std::string path(dos_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Embedded NUL bytes cannot name a file.
    if (path.find('\0') != std::string::npos) return {};

    std::string result;
    std::size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    std::vector<std::string_view> parts;
    std::string_view view(path);
    while (pos <= view.size()) {
        std::size_t slash = view.find('/', pos);
        if (slash == std::string_view::npos) slash = view.size();
        std::string_view part = view.substr(pos, slash - pos);
        if (!part.empty()) parts.push_back(part);
        pos = slash + 1;
    }
    if (parts.empty()) return result;
    // A path that exists as spelled is the answer, as the walk below would
    // find component by component.
    std::string whole = result;
    for (std::string_view part : parts) whole = join(whole, part);
    if (exists(whole)) return whole;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::string exact = join(result, part);
        if (part == "." || part == ".." || exists(exact)) {
            result = exact;
            continue;
        }
        std::string match = cache->find_ignoring_case(result, part);
        if (!match.empty()) {
            result = join(result, match);
        } else if (for_create && i + 1 == parts.size()) {
            result = exact;
        } else {
            return {};
        }
    }
    return result;
}

bool InputFile::open(std::string_view dos_path, DirectoryCache* cache) {
    close();
    std::string path = resolve_dos_path(dos_path, false, cache);
    if (path.empty()) return false;
    // Non-blocking open so that a FIFO or device name cannot hang the run.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // O_NONBLOCK does nothing to the reads of a regular file: it stays set.
    fd_ = fd;
    // A file of up to a full page table is read in one go.
    const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    buffer_.resize(std::clamp<std::size_t>(size + 1, 4096, INPUT_CHUNK));
    begin_ = end_ = 0;
    at_end_ = false;
    return true;
}

bool InputFile::fill() {
    if (begin_ > 0) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool InputFile::read(std::uint8_t* buffer, std::size_t size) {
    if (fd_ < 0 || at_end_) return false;
    if (size > buffer_.size()) buffer_.resize(size);
    while (end_ - begin_ < size) {
        if (!fill()) {
            // What is left is a partial record: it is used up, and the end
            // stays the end.
            at_end_ = true;
            begin_ = end_ = 0;
            return false;
        }
    }
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(begin_ + size), buffer);
    begin_ += size;
    return true;
}

void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
    at_end_ = false;
}

bool read_regular_file(const std::string& path, std::size_t limit, std::string& text,
                       std::string& error) {
    text.clear();
    if (path.find('\0') != std::string::npos) {
        error = std::strerror(EINVAL);
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ok = false;
    }
    // Read up to one byte past the limit: a file that grows while it is
    // read is caught as well.
    char chunk[INPUT_CHUNK];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > limit) {
            error = "it is larger than " + std::to_string(limit) + " bytes";
            ok = false;
        } else {
            text.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

bool OutputFile::create(std::string_view dos_path, DirectoryCache* cache) {
    name_ = std::string(dos_path);
    cache_ = cache;
    path_ = resolve_dos_path(dos_path, true, cache);
    if (path_.empty()) {
        // Leaves the file unopened; error() names the missing directory.
        file_.discard();
        return false;
    }
    return file_.open(path_);
}

void OutputFile::write(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view piece =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty()) file_.write(piece);
        if (nl == std::string_view::npos) break;
        file_.write("\r\n");
        start = nl + 1;
    }
}

bool OutputFile::close(DirectorySyncs* later) {
    if (path_.empty() || !file_.commit(later)) return false;
    if (cache_ != nullptr) {
        const std::size_t slash = path_.rfind('/');
        if (slash == std::string::npos)
            cache_->add("", path_);
        else
            cache_->add(slash == 0 ? "/" : path_.substr(0, slash), path_.substr(slash + 1));
    }
    return true;
}

std::string OutputFile::error() const {
    if (path_.empty()) return name_ + ": no such directory";
    return path_ + ": " + (file_.error().empty() ? "not written" : file_.error());
}

}  // namespace pavo::platform
