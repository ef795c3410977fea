// SPDX-License-Identifier: MIT
// Processes that start a step at the same moment, for tests of writers racing for one file or
// one name.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace vantrel::testing {

// Forks `count` processes and has each run `step(i)` (i from 0) once all of them exist; waits for
// them all. `step` returns whether it succeeded; one that throws failed. Returns how many
// processes failed, or -1 when the processes could not be made.
inline int RunAtOnce(int count, const std::function<bool(int)>& step) {
    int start[2] = {};
    if (::pipe(start) != 0) {
        return -1;
    }
    std::vector<pid_t> children;
    int failed = 0;
    for (int i = 0; i < count && failed == 0; ++i) {
        const pid_t child = ::fork();
        if (child < 0) {
            failed = -1;
        } else if (child == 0) {
            ::close(start[1]);
            char go = 0;
            // Every process starts at the same moment: when the parent closes the pipe.
            (void)!::read(start[0], &go, 1);
            bool succeeded = false;
            try {
                succeeded = step(i);
            } catch (...) {
            }
            ::_exit(succeeded ? 0 : 3);
        } else {
            children.push_back(child);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        const bool succeeded =
            ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!succeeded && failed >= 0) {
            ++failed;
        }
    }
    return failed;
}

}  // namespace vantrel::testing
