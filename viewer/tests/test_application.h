// The one Qt application of a GUI test process, on the test's display.
#pragma once

#include <QApplication>
#include <string>

#include "platform/qt/qt_application.h"

namespace tofra::testing {

// Started on the first call, under the first call's `name`.
inline QApplication& TestApplication(const char* name) {
    static int argc = 1;
    static std::string programName = name;
    static char* argv[] = {programName.data(), nullptr};
    // Kept to the end of the process: Qt's own statics go first.
    static QApplication* app = StartQtApplication(argc, argv, programName.c_str()).release();
    return *app;
}

}  // namespace tofra::testing
