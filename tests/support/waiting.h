// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting with a deadline: on whatever a step waits for, by polling a state
// that nothing announces, and for a child process to end.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tofra::testing {

// Calls step(timeLeft) until done() holds or `limit` has passed; step waits
// for and handles whatever may change done(), and returns false when nothing
// more can come (the connection is lost). Returns done().
template <typename Done, typename Step>
bool RunUntil(Done done, Step step, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0) || !step(left)) return done();
    }
    return true;
}

// Looks at done() every `every` until it holds or `limit` has passed: for
// states no event of the test's own announces (files another process
// writes, the X server's window list). Returns done().
template <typename Done>
bool PollUntil(Done done, std::chrono::milliseconds limit,
               std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
    return RunUntil(
        done,
        [every](std::chrono::milliseconds left) {
            std::this_thread::sleep_for(std::min(left, every));
            return true;
        },
        limit);
}

// How a child process ended.
struct Ending {
    enum class How {
        EXITED,      // `code` is its exit code
        SIGNALLED,   // `code` is the signal that ended it
        OUTLIVED,    // still running at the limit: killed and collected
        NOT_A_CHILD  // nothing to wait for (not ours, or collected already)
    };
    How how = How::NOT_A_CHILD;
    int code = 0;

    bool Exited(int expected) const { return how == How::EXITED && code == expected; }
};

// Waits until child `pid` ends, at most `limit` (sleeping on the kernel's
// word that it ended, not polling), and collects it; one that outlives the
// limit is killed.
Ending WaitForExit(pid_t pid, std::chrono::milliseconds limit);

}  // namespace tofra::testing
