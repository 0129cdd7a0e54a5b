// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/exit_status.h"
#include "platform/interrupts.h"

namespace pavo::platform {

namespace {

std::terminate_handler previous_terminate = nullptr;

[[noreturn]] void end_out_of_memory() {
    std::fflush(stdout);
    ssize_t n = ::write(STDOUT_FILENO, OUT_OF_MEMORY_MESSAGE, std::strlen(OUT_OF_MEMORY_MESSAGE));
    (void)n;
    ::_exit(EXIT_FATAL);
}

// An exception that nothing caught: a failed allocation ends the run as
// every other one does; anything else goes on to the usual handler.
[[noreturn]] void on_terminate() {
    const int err = errno;
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            end_out_of_memory();
        } catch (...) {
        }
    } else if (err == ENOMEM) {
        // With memory so short that not even the exception could be made,
        // the runtime ends the program without one.
        end_out_of_memory();
    }
    if (previous_terminate != nullptr) previous_terminate();
    std::abort();
}

void install_terminate_handler() {
    std::terminate_handler previous = std::set_terminate(on_terminate);
    if (previous != on_terminate) previous_terminate = previous;
}

// Before the program's static objects are made: some allocate (the option
// parser's validators), and a failure there must end like any other.
__attribute__((constructor(101))) void install_before_static_objects() {
    install_terminate_handler();
}

void open_if_closed(int fd, int flags) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    // The lower numbers are open already, so this takes `fd` itself.
    int opened = ::open("/dev/null", flags);
    if (opened < 0 || opened == fd) return;
    ::dup2(opened, fd);
    ::close(opened);
}

// The run builds its tables and the design once and frees them at the end:
// memory it frees on the way (a table outgrown, an output's scratch) is
// kept for its next requests instead of being handed back to the system
// and asked for again, page by page. Blocks up to 32 MB come from the heap.
void keep_freed_memory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace

void prepare_process() {
    keep_freed_memory();
    open_if_closed(STDIN_FILENO, O_RDONLY);
    open_if_closed(STDOUT_FILENO, O_WRONLY);
    open_if_closed(STDERR_FILENO, O_WRONLY);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    install_interrupt_handlers();
    install_terminate_handler();
}

}  // namespace pavo::platform
