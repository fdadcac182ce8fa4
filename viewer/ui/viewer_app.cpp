// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's start-up and shutdown.
#include "viewer/ui/viewer_app.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/program_face.h"
#include "platform/process/process.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/quit_signals.h"
#include "viewer/core/viewer_command_line.h"
#include "viewer/core/viewer_settings.h"
#include "viewer/ui/list_commands.h"
#include "viewer/ui/main_window.h"

namespace tofra {

namespace {

// Qt's xcb plugin ends the process with exit(1) when the X connection is lost
// (a desktop's log-out may end the viewer so); only an exit handler still
// runs then. This is the one place that needs a process-wide pointer: set
// while the main window runs, read by the exit handler on the GUI thread.
ViewerApp* g_viewerOnDisplay = nullptr;

void SaveBeforeExit() {
    if (g_viewerOnDisplay != nullptr) g_viewerOnDisplay->SaveSettingsOnce();
}

}  // namespace

ViewerApp::LostDisplaySave::LostDisplaySave(ViewerApp& viewer) {
    static const bool registered = std::atexit(SaveBeforeExit) == 0;
    if (registered) g_viewerOnDisplay = &viewer;
}

ViewerApp::LostDisplaySave::~LostDisplaySave() { g_viewerOnDisplay = nullptr; }

void ViewerApp::Start(std::string settingsPath, std::string_view commandLineTail) {
    m_settingsPath = std::move(settingsPath);
    RemoveStaleSettingsTemporaries(m_settingsPath);
    SettingsFileValues values = ReadViewerSettings(m_settingsPath);
    m_context.viewerSettings = std::move(values.settings);
    m_context.viewerFlags = values.viewerFlags & ~FLAG_SUBFOLDERS;

    ViewerStart start =
        InterpretViewerCommandLine(commandLineTail, m_context.viewerFlags, values.currentFolder);
    if (!start.problem.empty()) {
        std::fprintf(stderr, "tofra: %s\n", start.problem.c_str());
    }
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
            std::fputs(HelpText(ViewerSettingsPath()).c_str(), stdout);
            return 0;
        case ViewerArguments::Action::VERSION:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case ViewerArguments::Action::BAD_OPTION:
            std::fputs(UnknownOptionText("tofra", arguments.badOption).c_str(), stderr);
            return EXIT_USAGE;
        case ViewerArguments::Action::RUN:
            break;
    }

    m_context.exeDirectory = ExeDirectory();
    Start(ViewerSettingsPath(), arguments.tail);

    // Before Qt starts its threads, which inherit the mask.
    BlockQuitSignals();
    const std::unique_ptr<QApplication> application = StartQtApplication(qtOptions, "tofra");
    if (!application) return 1;

    {
        MainWindow window(m_context, std::move(m_startList), {m_initialFolder});
        BindListCommands(window);
        // Log-out: SIGTERM or SIGHUP, or Qt ending the process when the X
        // connection goes; each still writes the settings.
        const QuitSignals quit([&window](int) { window.CloseOnRequest(); });
        const LostDisplaySave lostDisplay(*this);
        window.exec();
    }

    SaveSettingsOnce();
    return 0;
}

void ViewerApp::SaveSettingsOnce() {
    if (m_settingsSaved) return;
    m_settingsSaved = true;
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
}

}  // namespace tofra
