// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting with a deadline on Qt's event loop.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "tests/support/waiting.h"

namespace tofra::testing {

// RunUntil over Qt's event loop, run in slices of at most 10 ms: every event
// (a 1 ms timer's too) is handled as it comes, never held back by a sleep,
// and done() is looked at between slices.
template <typename Done>
bool RunQtUntil(Done done, std::chrono::milliseconds limit) {
    return RunUntil(
        done,
        [](std::chrono::milliseconds left) {
            QEventLoop loop;
            QTimer::singleShot(std::min(left, std::chrono::milliseconds(10)), &loop,
                               &QEventLoop::quit);
            loop.exec();
            return true;
        },
        limit);
}

}  // namespace tofra::testing
