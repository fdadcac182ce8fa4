// SPDX-License-Identifier: GPL-3.0-or-later
// The one Qt application of a GUI test process, on the test's display.
#pragma once

#include <QApplication>

#include "platform/qt/qt_application.h"

namespace tofra::testing {

// Started on the first call, under the first call's `name`.
inline QApplication& TestApplication(const char* name) {
    // Kept to the end of the process: Qt's own statics go first.
    static QApplication* app = StartQtApplication({}, name).release();
    return *app;
}

}  // namespace tofra::testing
