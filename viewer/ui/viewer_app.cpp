// The viewer's start-up and shutdown.
#include "viewer/ui/viewer_app.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "platform/process/process.h"
#include "platform/qt/qt_application.h"
#include "viewer/core/viewer_command_line.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/ui/list_commands.h"
#include "viewer/ui/main_window.h"

namespace tofra {

void ViewerApp::Start(std::string settingsPath, std::string_view commandLineTail) {
    m_settingsPath = std::move(settingsPath);
    RemoveStaleSettingsTemporaries(m_settingsPath);
    SettingsFileValues values = ReadViewerSettings(m_settingsPath);
    m_context.viewerSettings = std::move(values.settings);
    m_context.viewerFlags = values.viewerFlags & ~FLAG_SUBFOLDERS;

    ViewerStart start =
        InterpretViewerCommandLine(commandLineTail, m_context.viewerFlags, values.currentFolder);
    m_startList.startMode = start.startMode;
    m_startList.currentImagePath = std::move(start.currentImagePath);
    m_initialFolder = std::move(start.initialFolder);
    m_context.currentFolder = std::move(start.currentFolder);
}

Replacement ViewerApp::SaveSettings() const {
    return WriteViewerSettings(
        m_settingsPath, {m_context.viewerSettings, m_context.viewerFlags, m_context.currentFolder});
}

int ViewerApp::Run(int argc, char** argv) {
    const QtOptions qtOptions = TakeQtOptions(argc, argv);
    const ViewerArguments arguments = ParseViewerArguments(argc, argv);
    switch (arguments.action) {
        case ViewerArguments::Action::HELP:
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        case ViewerArguments::Action::VERSION:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case ViewerArguments::Action::BAD_OPTION:
            std::fprintf(stderr, "tofra: unknown option %s (see tofra --help)\n",
                         arguments.badOption.c_str());
            return 2;
        case ViewerArguments::Action::RUN:
            break;
    }

    m_context.exeDirectory = ExeDirectory();
    Start(ViewerSettingsPath(), arguments.tail);

    const std::unique_ptr<QApplication> application = StartQtApplication(qtOptions, "tofra");
    if (!application) return 1;

    {
        MainWindow window(m_context, std::move(m_startList), {m_initialFolder});
        BindListCommands(window);
        window.exec();
    }

    switch (SaveSettings()) {
        case Replacement::DONE:
            break;
        case Replacement::READ_ONLY:
            std::fprintf(stderr, "tofra: the settings file \"%s\" is read-only: left as it is\n",
                         m_settingsPath.c_str());
            break;
        case Replacement::FAILED:
            std::fprintf(stderr, "tofra: cannot write the settings file \"%s\"\n",
                         m_settingsPath.c_str());
            break;
    }
    return 0;
}

}  // namespace tofra
