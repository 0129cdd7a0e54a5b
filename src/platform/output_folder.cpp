// SPDX-License-Identifier: MIT
#include "platform/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/atomic_file.h"

namespace pavo::platform {

namespace {

// The longest part of the final name that goes into the temporary name.
constexpr std::size_t TEMP_NAME_PART = 200;
// The largest manifest read; a bigger one is not PAVO's.
constexpr off_t MANIFEST_LIMIT = 16 * 1024 * 1024;
// The deepest folder an existing output folder may hold.
constexpr int MAX_DEPTH = 16;
// Runs at once that can take the final name between a check and a rename.
constexpr int SWAP_ATTEMPTS = 3;

constexpr const char* MANIFEST_HEAD =
    "# Written by pavo: every file and folder in this folder. The next pavo run\n"
    "# into it replaces the folder whole; a folder that holds anything not listed\n"
    "# here is not replaced.\n";

std::string errno_text(int err) {
    return std::strerror(err != 0 ? err : EIO);
}

// Closes a descriptor when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The lines of the manifest in the folder `dir`; empty when there is none.
bool read_manifest(int dir, std::set<std::string>& listed) {
    Fd fd(::openat(dir, MANIFEST_NAME, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0) return errno == ENOENT;
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MANIFEST_LIMIT)
        return false;
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] != '#') listed.insert(line);
        start = end + 1;
    }
    return true;
}

// Walks the folder `dir` (a descriptor, named `prefix` below the output
// folder) and counts every entry that `listed` does not hold, keeping the
// first one's name.
void find_foreign(int dir, const std::string& prefix, const std::set<std::string>& listed,
                  int depth, int& count, std::string& first) {
    const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    DIR* entries = ::fdopendir(copy);
    if (entries == nullptr) {
        ::close(copy);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string relative = prefix + name;
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (prefix.empty() && name == MANIFEST_NAME && S_ISREG(st.st_mode)) continue;
        bool ours = false;
        if (S_ISREG(st.st_mode)) {
            ours = listed.count(relative) > 0;
        } else if (S_ISDIR(st.st_mode) && depth < MAX_DEPTH && listed.count(relative + "/") > 0) {
            ours = true;
            Fd sub(::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.fd < 0)
                ours = false;
            else
                find_foreign(sub.fd, relative + "/", listed, depth + 1, count, first);
        }
        if (!ours) {
            if (count == 0) first = relative + (S_ISDIR(st.st_mode) ? "/" : "");
            ++count;
        }
    }
}

// The folder part and the last name of a path without trailing slashes.
void split_path(const std::string& path, std::string& parent, std::string& name) {
    const std::size_t slash = path.rfind('/');
    parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool may_replace_folder(const std::string& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = errno_text(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        error = "it is a symbolic link, not a folder (PAVO writes no folder through a link)";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "it exists and is not a folder";
        return false;
    }
    Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.fd < 0) {
        error = errno_text(errno);
        return false;
    }
    std::set<std::string> listed;
    if (!read_manifest(dir.fd, listed)) {
        error = std::string("its ") + MANIFEST_NAME + " is not one PAVO wrote";
        return false;
    }
    int count = 0;
    std::string first;
    find_foreign(dir.fd, "", listed, 0, count, first);
    if (count == 0) return true;
    error = "it holds " + std::string(count == 1 ? "a file" : std::to_string(count) + " files") +
            " that PAVO did not write (" + path + "/" + first + (count > 1 ? " and more" : "") +
            "); move them away or name another folder, nothing there was changed";
    return false;
}

void OutputFolder::fail(const std::string& why) {
    if (error_.empty()) error_ = why;
}

void OutputFolder::fail_errno(int err) {
    fail(errno_text(err));
}

bool OutputFolder::open(const std::string& path) {
    discard();
    error_.clear();
    written_.clear();
    size_ = 0;
    path_ = without_trailing_slashes(path);
    std::string name;
    split_path(path_, parent_, name);
    if (name.empty() || name == "." || name == ".." || path.find('\0') != std::string::npos) {
        fail_errno(EINVAL);
        return false;
    }
    struct stat parent_st {};
    if (::stat(parent_.c_str(), &parent_st) != 0) {
        fail(errno == ENOENT ? "the folder " + parent_ + " does not exist"
                             : parent_ + ": " + errno_text(errno));
        return false;
    }
    if (!S_ISDIR(parent_st.st_mode)) {
        fail(parent_ + " is not a folder");
        return false;
    }
    std::string why;
    if (!may_replace_folder(path_, why)) {
        fail(why);
        return false;
    }
    // The new folder gets the old one's permissions, or a new folder's.
    struct stat old {};
    const bool replaces = ::lstat(path_.c_str(), &old) == 0;
    const mode_t mode = replaces ? (old.st_mode & 07777) : created_mode(0777);

    std::string pattern = parent_ + "/." + name.substr(0, TEMP_NAME_PART) + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    {
        SignalsHeld held;
        if (::mkdtemp(temp.data()) == nullptr) {
            fail_errno(errno);
            return false;
        }
        temp_ = temp.data();
        temporary_.watch(temp_, Temporary::Kind::folder);
    }
    temp_fd_ = ::open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (temp_fd_ < 0 || ::fchmod(temp_fd_, mode) != 0) {
        fail_errno(errno);
        discard();
        return false;
    }
    if (replaces && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        (void)::fchown(temp_fd_, old.st_uid, old.st_gid);
    return true;
}

int OutputFolder::open_parent_of(const std::string& relative, std::string& name) {
    int fd = ::fcntl(temp_fd_, F_DUPFD_CLOEXEC, 0);
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == ".." || part == MANIFEST_NAME) {
            if (fd >= 0) ::close(fd);
            errno = EINVAL;
            return -1;
        }
        if (slash == std::string::npos) {
            name = part;
            return fd;
        }
        if (fd < 0) return -1;
        // A folder not made yet is made now, and listed.
        const std::string folder = relative.substr(0, slash + 1);
        if (std::find(written_.begin(), written_.end(), folder) == written_.end()) {
            if (::mkdirat(fd, part.c_str(), 0777) != 0) {
                const int err = errno;
                ::close(fd);
                errno = err;
                return -1;
            }
            written_.push_back(folder);
        }
        const int sub = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        errno = err;
        fd = sub;
        start = slash + 1;
    }
}

bool OutputFolder::write_file(const std::string& relative, std::string_view bytes) {
    if (temp_fd_ < 0 || !good()) return false;
    if (bytes.size() > limit_ - std::min(size_, limit_)) {
        fail(relative + ": " + over_limit_text(limit_));
        return false;
    }
    size_ += bytes.size();
    std::string name;
    Fd parent(open_parent_of(relative, name));
    // A new name in a new folder: never an old file, never a link.
    Fd file(parent.fd < 0 ? -1
                          : ::openat(parent.fd, name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    int err = file.fd < 0 ? errno : write_all(file.fd, bytes);
    if (err == 0 && ::fdatasync(file.fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
    if (err == 0) {
        const int fd = file.fd;
        file.fd = -1;
        if (::close(fd) != 0 && errno != EINTR) err = errno;
    }
    if (err != 0) {
        fail(relative + ": " + errno_text(err));
        return false;
    }
    written_.push_back(relative);
    return true;
}

bool OutputFolder::commit() {
    if (temp_fd_ < 0) {
        fail_errno(EBADF);
        discard();
        return false;
    }
    std::vector<std::string> lines = written_;
    std::sort(lines.begin(), lines.end());
    std::string manifest = MANIFEST_HEAD;
    for (const std::string& line : lines) manifest += line + "\n";
    {
        Fd file(::openat(temp_fd_, MANIFEST_NAME,
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        const int err = file.fd < 0 ? errno : write_all(file.fd, manifest);
        if (err != 0) fail(std::string(MANIFEST_NAME) + ": " + errno_text(err));
    }
    if (!good()) {
        discard();
        return false;
    }
    for (const std::string& line : lines)
        if (line.back() == '/') sync_directory(temp_ + "/" + line);
    ::fsync(temp_fd_);

    // The final name takes the new folder in one step; an old folder comes
    // out under the temporary name and is removed.
    for (int attempt = 0; attempt < SWAP_ATTEMPTS; ++attempt) {
        std::string why;
        if (!may_replace_folder(path_, why)) {
            fail(why);
            break;
        }
        struct stat st {};
        if (::lstat(path_.c_str(), &st) != 0) {
            if (std::rename(temp_.c_str(), path_.c_str()) == 0) {
                temporary_.forget();
                temp_.clear();
                break;
            }
            if (errno == EEXIST || errno == ENOTEMPTY) continue;  // another run was first
            fail_errno(errno);
            break;
        }
        if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) == 0) {
            // The temporary name now holds the old folder, still watched.
            remove_tree(temp_.c_str());
            temporary_.forget();
            temp_.clear();
            break;
        }
        if (errno == ENOENT) continue;  // another run took the old one away
        if (errno != EINVAL && errno != ENOSYS) {
            fail_errno(errno);
            break;
        }
        // A file system without the exchange: the old folder is moved aside
        // first and back if the new one cannot take its place.
        std::string aside = temp_ + ".old";
        if (std::rename(path_.c_str(), aside.c_str()) != 0) {
            fail_errno(errno);
            break;
        }
        if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
            const int err = errno;
            (void)std::rename(aside.c_str(), path_.c_str());
            fail_errno(err);
            break;
        }
        temporary_.watch(aside, Temporary::Kind::folder);
        remove_tree(aside.c_str());
        temporary_.forget();
        temp_.clear();
        break;
    }
    if (temp_.empty()) {
        sync_directory(parent_);
    } else if (good()) {
        fail("another run kept taking the folder's name");
    }
    discard();
    return good();
}

void OutputFolder::discard() {
    if (temp_fd_ >= 0) ::close(temp_fd_);
    temp_fd_ = -1;
    if (!temp_.empty()) remove_tree(temp_.c_str());
    temporary_.forget();
    temp_.clear();
}

}  // namespace pavo::platform
