#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pavo::platform {

namespace {

std::string directory_of(const std::string& path) {
    std::filesystem::path p(path);
    std::filesystem::path dir = p.parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// The mode a file created the ordinary way would get.
mode_t created_file_mode() {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string system_error_text(int err) {
    return std::strerror(err);
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error) {
    std::string pattern =
        directory_of(path) + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = system_error_text(errno);
        return false;
    }
    const std::string temp(name.data());
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    int saved = errno;
    if (ok && ::fchmod(fd, created_file_mode()) != 0) ok = false;
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok) saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = system_error_text(saved);
    }
    return ok;
}

bool make_directories(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(path, ec)) {
        error = "not a directory";
        return false;
    }
    return true;
}

}  // namespace pavo::platform
