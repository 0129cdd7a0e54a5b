// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pavo::platform {

namespace {

// Bytes gathered before they are written out.
constexpr std::size_t BUFFER_SIZE = 64 * 1024;
// The longest part of the final name that goes into the temporary name, so
// that a long final name still leaves room within a file name's limit.
constexpr std::size_t TEMP_NAME_PART = 200;

}  // namespace

mode_t created_mode(mode_t mode) {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mode & ~mask;
}

int write_all(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Standard output or a FIFO inherited in non-blocking mode: wait
            // until it takes more.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            }
            return errno;
        }
        // A regular file that takes nothing has no room left.
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void DirectorySyncs::add(const std::string& dir) {
    for (const std::string& d : dirs_)
        if (d == dir) return;
    dirs_.push_back(dir);
}

void DirectorySyncs::flush() {
    for (const std::string& d : dirs_) sync_directory(d);
    dirs_.clear();
}

void AtomicFile::fail(int err) {
    if (error_.empty()) error_ = std::strerror(err != 0 ? err : EIO);
}

bool AtomicFile::open(const std::string& path) {
    discard();
    error_.clear();
    size_ = 0;
    path_ = path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    dir_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (name.empty() || name == "." || name == ".." || path.find('\0') != std::string::npos) {
        fail(EINVAL);
        return false;
    }

    // What stands at the final name decides whether it may be replaced: a
    // directory never, a regular file only where this process could write
    // it in place (and the new file keeps its permissions), and what is
    // neither (or a link to such a thing) is written where it is.
    struct stat st {};
    mode_ = created_mode(0666);
    replaces_file_ = false;
    in_place_ = false;
    if (path == "-") return open_in_place(path, false);
    if (::lstat(path.c_str(), &st) == 0) {
        struct stat target {};
        if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
            !S_ISDIR(target.st_mode))
            return open_in_place(path, S_ISSOCK(target.st_mode));
        if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return open_in_place(path, S_ISSOCK(st.st_mode));
        if (S_ISDIR(st.st_mode)) {
            fail(EISDIR);
            return false;
        }
        if (S_ISREG(st.st_mode)) {
            if (::access(path.c_str(), W_OK) != 0) {
                fail(errno);
                return false;
            }
            mode_ = st.st_mode & 0777;
            owner_ = st.st_uid;
            group_ = st.st_gid;
            replaces_file_ = true;
        }
    } else if (errno != ENOENT) {
        fail(errno);
        return false;
    }

    std::string pattern = dir_ + "/." + name.substr(0, TEMP_NAME_PART) + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    // A signal that ends the run finds the temporary file registered as
    // soon as it exists.
    SignalsHeld held;
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) {
        // Said as every output says it, files and folders alike.
        if (errno == ENOENT) error_ = "the folder " + dir_ + " does not exist";
        fail(errno);
        return false;
    }
    temp_ = temp.data();
    temporary_.watch(temp_, Temporary::Kind::file);
    return true;
}

bool AtomicFile::open_in_place(const std::string& path, bool socket) {
    in_place_ = true;
    if (path == "-") {
        // Console text written so far comes first.
        std::fflush(stdout);
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else if (socket) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            fail(ENAMETOOLONG);
            return false;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 &&
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            const int err = errno;
            ::close(fd_);
            fd_ = -1;
            errno = err;
        }
    } else {
        // A FIFO waits here for its reader, as any writer to one does.
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        fail(errno);
        return false;
    }
    return true;
}

bool AtomicFile::drain() {
    if (fd_ < 0 || !good()) return false;
    if (int err = write_all(fd_, buffer_)) fail(err);
    buffer_.clear();
    return good();
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0) {
        if (good()) fail(EBADF);
        return false;
    }
    if (!good()) return false;
    if (bytes.size() > limit_ - std::min(size_, limit_)) {
        error_ = over_limit_text(limit_);
        return false;
    }
    size_ += bytes.size();
    if (buffer_.size() + bytes.size() < BUFFER_SIZE) {
        buffer_.append(bytes);
        return true;
    }
    if (!drain()) return false;
    if (bytes.size() < BUFFER_SIZE) {
        buffer_.append(bytes);
        return true;
    }
    if (int err = write_all(fd_, bytes)) fail(err);
    return good();
}

bool AtomicFile::commit(DirectorySyncs* later) {
    if (fd_ < 0) {
        if (good()) fail(EBADF);
        discard();
        return false;
    }
    drain();
    if (in_place_) {
        if (::close(fd_) != 0 && errno != EINTR && good()) fail(errno);
        fd_ = -1;
        return good();
    }
    if (good() && ::fchmod(fd_, mode_) != 0) fail(errno);
    // The owner of a replaced file stays its owner where this process may
    // say so (as root); otherwise the new file is this process's own.
    if (good() && replaces_file_ && (owner_ != ::geteuid() || group_ != ::getegid()))
        (void)::fchown(fd_, owner_, group_);
    // The bytes (and the size) on disk before the name points at them; a file
    // system that cannot sync at all (EINVAL) still has the bytes.
    if (good() && ::fdatasync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP) fail(errno);
    // After a successful fsync a close interrupted by a signal has still
    // closed the file, with nothing left to lose.
    if (::close(fd_) != 0 && errno != EINTR) fail(errno);
    fd_ = -1;
    if (good() && std::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
    if (good()) {
        temporary_.forget();
        temp_.clear();
        if (later != nullptr)
            later->add(dir_);
        else
            sync_directory(dir_);
    }
    discard();
    return good();
}

void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temporary_.forget();
    temp_.clear();
    buffer_.clear();
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error,
                           std::uint64_t limit) {
    AtomicFile file;
    file.set_limit(limit);
    if (file.open(path) && file.write(bytes) && file.commit()) return true;
    file.discard();
    error = file.error();
    return false;
}

}  // namespace pavo::platform
