// The kill probe of the atomic writers: a forked child writes without end and is killed with
// SIGKILL while it is at it, so the caller can check that what is on disk is whole (the old
// content or a new one, never a mix). Used by the file, store-file and store tests.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Forks a child that calls write(n) for n = 0, 1, 2, ... until it is killed, and kills it once
// `completed` calls have returned (so at least that many writes are on disk and the next is under
// way). The child never returns into the test: an exception in it ends it with status 3, which the
// caller sees as a failure. Returns after the child has been reaped.
template <class Write>
::testing::AssertionResult killMidWrite(int completed, Write&& write) {
    int ready[2];
    if (::pipe(ready) != 0) return ::testing::AssertionFailure() << "pipe failed";
    pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        ::close(ready[0]);
        try {
            for (int n = 0;; ++n) {
                if (n == completed) (void)!::write(ready[1], "x", 1);
                write(n);
            }
        } catch (...) {
        }
        ::_exit(3);  // no destructors, no atexit: the parent owns the test's state
    }
    ::close(ready[1]);
    char c;
    const bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!started || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        return ::testing::AssertionFailure() << "the writer stopped by itself (wait status " << status
                                             << ") instead of being killed mid-write";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
