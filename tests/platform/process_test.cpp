// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <new>

#include "platform/exit_status.h"
#include "support/test_run.h"

namespace pavo::platform {
namespace {

// Runs `body` in a child process and returns its exit status (-1 when it
// did not exit normally).
template <typename Body>
int in_child(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrepareProcess, ClosedStandardStreamsAreOpenedOnDevNull) {
    int status = in_child([] {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        ::close(STDERR_FILENO);
        prepare_process();
        for (int fd = 0; fd <= 2; ++fd)
            if (fcntl(fd, F_GETFD) == -1) return 10 + fd;
        // A file opened now cannot take a console's number.
        int opened = ::open("/dev/null", O_RDONLY);
        return opened > 2 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST(PrepareProcess, AConsoleThatGoesAwayMakesWritesFailNotTheRun) {
    int status = in_child([] {
        prepare_process();
        int fds[2];
        if (pipe(fds) != 0) return 2;
        ::close(fds[0]);
        return ::write(fds[1], "x", 1) == -1 && errno == EPIPE ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

void throw_bad_alloc() {
    throw std::bad_alloc();
}

// An allocation failure where nothing can catch it (the test framework
// would catch one thrown in a test body).
void fail_where_nothing_catches() noexcept {
    void (*volatile fail)() = throw_bad_alloc;
    fail();
}

TEST(PrepareProcess, AnUncaughtAllocationFailureIsAFatalEndNotAnAbort) {
    pavo::testing::TempDir dir;
    const std::string console = dir.str() + "/console";
    int status = in_child([&] {
        int out = ::open(console.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(out, STDOUT_FILENO);
        prepare_process();
        fail_where_nothing_catches();
        return 0;
    });
    EXPECT_EQ(status, pavo::EXIT_FATAL);
    EXPECT_EQ(pavo::testing::read_file(console), "Not enough memory----quitting\n");
}

}  // namespace
}  // namespace pavo::platform
