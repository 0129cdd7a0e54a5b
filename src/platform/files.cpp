#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace pavo::platform {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The entry of `dir` that equals `name` but for ASCII case, or "".
std::string find_ignoring_case(const std::string& dir, std::string_view name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return {};
    std::vector<std::string> matches;
    while (struct dirent* entry = ::readdir(d)) {
        std::string_view entry_name(entry->d_name);
        if (same_ignoring_case(entry_name, name)) matches.emplace_back(entry_name);
    }
    ::closedir(d);
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

}  // namespace

std::string resolve_dos_path(std::string_view dos_path, bool for_create) {
    if (dos_path.empty()) return {};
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
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::string exact = join(result, part);
        if (part == "." || part == ".." || exists(exact)) {
            result = exact;
            continue;
        }
        std::string match = find_ignoring_case(result, part);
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

bool InputFile::open(std::string_view dos_path) {
    close();
    std::string path = resolve_dos_path(dos_path, false);
    if (path.empty()) return false;
    // Non-blocking open so that a FIFO or device name cannot hang the run.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        ::close(fd);
        return false;
    }
    return true;
}

bool InputFile::read(std::uint8_t* buffer, std::size_t size) {
    if (file_ == nullptr) return false;
    return std::fread(buffer, 1, size, file_) == size;
}

void InputFile::close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool OutputFile::create(std::string_view dos_path) {
    std::string path = resolve_dos_path(dos_path, true);
    if (path.empty()) return false;
    file_ = std::fopen(path.c_str(), "wb");
    ok_ = file_ != nullptr;
    return ok_;
}

void OutputFile::write(std::string_view text) {
    if (file_ == nullptr) {
        ok_ = false;
        return;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view piece =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), file_) != piece.size())
            ok_ = false;
        if (nl == std::string_view::npos) break;
        if (std::fwrite("\r\n", 1, 2, file_) != 2) ok_ = false;
        start = nl + 1;
    }
}

bool OutputFile::close() {
    if (file_ == nullptr) return false;
    if (std::fflush(file_) != 0) ok_ = false;
    if (std::ferror(file_)) ok_ = false;
    if (std::fclose(file_) != 0) ok_ = false;
    file_ = nullptr;
    return ok_;
}

}  // namespace pavo::platform
