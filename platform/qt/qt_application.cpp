// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing the process before and after the application object exists.
#include "platform/qt/qt_application.h"

#include <xcb/xcb.h>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/program_face.h"

namespace tofra {
namespace {

bool CanReachDisplay() {
    // A short-lived probe: Qt would abort the process without a display.
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(probe) == 0;
    xcb_disconnect(probe);
    return reachable;
}

// Qt keeps references to argc and argv for the application's lifetime, so
// they live in the application object, made before its Qt part.
struct QtArguments {
    explicit QtArguments(const char* programName) : name(programName) {}
    std::string name;
    int argc = 1;
    char* argv[2] = {name.data(), nullptr};
};

class TofraApplication : private QtArguments, public QApplication {
  public:
    explicit TofraApplication(const char* programName)
        : QtArguments(programName), QApplication(QtArguments::argc, QtArguments::argv) {}
};

}  // namespace

QtOptions TakeQtOptions(int& argc, char** argv) {
    QtOptions options;
    int taken = 0;
    while (1 + taken + 1 < argc) {
        const char* option = argv[1 + taken];
        if (std::strcmp(option, "-display") == 0) {
            options.display = argv[1 + taken + 1];
        } else if (std::strcmp(option, "-platform") != 0) {
            break;
        }
        taken += 2;
    }
    if (taken == 0) return options;
    for (int i = 1; i + taken <= argc; ++i) argv[i] = argv[i + taken];
    argc -= taken;
    return options;
}

std::unique_ptr<QApplication> StartQtApplication(const QtOptions& options,
                                                 const char* programName) {
    if (!options.display.empty()) setenv("DISPLAY", options.display.c_str(), 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool offscreen = platform != nullptr && std::strcmp(platform, "offscreen") == 0;
    if (!offscreen && (platform == nullptr || std::strcmp(platform, "xcb") != 0)) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    if (!offscreen && !CanReachDisplay()) {
        std::fputs(NoDisplayText(programName, std::getenv("DISPLAY")).c_str(), stderr);
        return nullptr;
    }
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    std::unique_ptr<QApplication> application = std::make_unique<TofraApplication>(programName);
    // Qt switched the whole locale to the user's; numbers in files and command
    // lines are always written and read in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // Every text of the programs is Japanese: the buttons Qt words itself
    // (Yes, No, OK, Cancel) are too.
    auto* translator = new QTranslator(application.get());
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        std::fprintf(stderr,
                     "%s: Qt's Japanese translations are missing (qt6-translations-l10n); the "
                     "standard buttons stay in English\n",
                     programName);
    }
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    return application;
}

std::unique_ptr<QApplication> StartHelperApplication(const QtOptions& options,
                                                     const char* programName,
                                                     const QString& windowClass) {
    std::unique_ptr<QApplication> application = StartQtApplication(options, programName);
    if (!application) return application;
    QApplication::setApplicationName(windowClass);
    QApplication::setQuitOnLastWindowClosed(false);
    return application;
}

}  // namespace tofra
