// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/waiting.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace tofra::testing {

namespace {

// Whether the child ended within `limit`: its pidfd becomes readable then.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
    // By number: glibc 2.36 declares pidfd_open without C linkage.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // None to be had (out of descriptors): look every few milliseconds,
        // leaving the child to be collected by the caller.
        return PollUntil(
            [pid] {
                siginfo_t info{};
                return ::waitid(P_PID, static_cast<id_t>(pid), &info,
                                WEXITED | WNOHANG | WNOWAIT) != 0 ||
                       info.si_pid == pid;
            },
            limit);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watch{pidfd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        ended = ready > 0;
        break;
    }
    ::close(pidfd);
    return ended;
}

}  // namespace

Ending WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    if (pid <= 0) return {};
    const bool ended = EndsWithin(pid, limit);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    pid_t collected = -1;
    while ((collected = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (collected != pid) return {};
    if (!ended) return {Ending::How::OUTLIVED, 0};
    if (WIFEXITED(status)) return {Ending::How::EXITED, WEXITSTATUS(status)};
    return {Ending::How::SIGNALLED, WTERMSIG(status)};
}

}  // namespace tofra::testing
