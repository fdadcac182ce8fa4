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

}  // namespace

std::unique_ptr<QApplication> StartQtApplication(int& argc, char** argv, const char* programName) {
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
    auto application = std::make_unique<QApplication>(argc, argv);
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

}  // namespace tofra
