// SPDX-License-Identifier: MIT
#include "platform/interrupts.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/exit_status.h"

namespace pavo::platform {

namespace {

// Temporaries that can exist at one time: a file or folder being written,
// and an old folder being removed. More are not watched.
constexpr int SLOTS = 32;
// The deepest folder below a temporary folder that is removed.
constexpr int MAX_DEPTH = 16;
constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// Each slot holds a path after one letter of its kind: 'f' a file, 'd' a
// folder (one pointer, so that the handler never sees half of an entry).
std::atomic<char*> slots[SLOTS];
std::atomic<const struct termios*> terminal{nullptr};
std::atomic<bool> installed{false};

extern "C" void on_interrupt(int sig) {
    if (const struct termios* saved = terminal.load()) tcsetattr(STDIN_FILENO, TCSANOW, saved);
    for (std::atomic<char*>& slot : slots) {
        const char* entry = slot.load();
        if (entry == nullptr) continue;
        if (entry[0] == 'd')
            remove_tree(entry + 1);
        else
            ::unlink(entry + 1);
    }
    ::_exit(EXIT_SIGNAL_BASE + sig);
}

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : SIGNALS) sigaddset(&set, sig);
    return set;
}

// Removes `name` in the folder `parent` (a descriptor), a folder with all it
// holds; only system calls that may be made in a signal handler.
bool remove_at(int parent, const char* name, int depth) {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR || depth > MAX_DEPTH) return false;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed_all = true;
    // Entries removed while the folder is read can hide others from that
    // reading: it is read again until a reading removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        removed_all = true;
        if (::lseek(fd, 0, SEEK_SET) != 0) break;
        alignas(struct dirent64) char buffer[4096];
        for (;;) {
            const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* entry_name = entry->d_name;
                if (std::strcmp(entry_name, ".") == 0 || std::strcmp(entry_name, "..") == 0)
                    continue;
                if (remove_at(fd, entry_name, depth + 1))
                    removed = true;
                else
                    removed_all = false;
            }
        }
    }
    ::close(fd);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && removed_all;
}

}  // namespace

void install_interrupt_handlers() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    for (int sig : SIGNALS) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

void Temporary::watch(const std::string& path, Kind kind) {
    forget();
    char* copy = new char[path.size() + 2];
    copy[0] = kind == Kind::folder ? 'd' : 'f';
    std::memcpy(copy + 1, path.c_str(), path.size() + 1);
    for (int i = 0; i < SLOTS; ++i) {
        char* empty = nullptr;
        if (slots[i].compare_exchange_strong(empty, copy)) {
            slot_ = i;
            return;
        }
    }
    delete[] copy;
}

void Temporary::forget() {
    if (slot_ < 0) return;
    delete[] slots[slot_].exchange(nullptr);
    slot_ = -1;
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = interrupt_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

void set_terminal_to_restore(const struct termios* saved) {
    terminal.store(saved);
}

bool remove_tree(const char* path) {
    return remove_at(AT_FDCWD, path, 0);
}

}  // namespace pavo::platform
