// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's application object: the run of the whole process, from its
// arguments to the settings written back at the end.
#pragma once

#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "viewer/core/image_list.h"
#include "viewer/core/viewer_context.h"

namespace tofra {

// One per process, on the main thread. It owns the viewer context, fills it
// and the start list (startMode, currentImagePath) before the main window
// exists, and saves the settings after the window has closed.
class ViewerApp {
  public:
    // Reads the settings file at settingsPath (defaults for what cannot be
    // read) and takes the start values from the command-line tail.
    void Start(std::string settingsPath, std::string_view commandLineTail);

    ViewerContext& Context() { return m_context; }
    // The list the main window starts with: empty, with the start file.
    const ImageList& StartList() const { return m_startList; }
    // The folder the tree selects first.
    const std::string& InitialFolder() const { return m_initialFolder; }

    // Replaces the settings file with the values in memory, currentFolder
    // as line 12; false when it could not be written.
    Replacement SaveSettings() const;

    // SaveSettings the first time it is called, with a line on stderr when
    // the file cannot be written; nothing later.
    void SaveSettingsOnce();

    // The whole process: --help and --version answered without touching X,
    // settings read, the main window run until it closes (or SIGTERM, SIGHUP
    // or SIGINT close it as its close box would), settings written, also
    // when Qt ends the process because the X connection was lost. Returns
    // the exit code: 0, 1 without a display, 2 for a bad option.
    int Run(int argc, char** argv);

  private:
    // While it lives, an exit of the process (Qt's, on a lost X connection)
    // saves the settings of `viewer` first.
    class LostDisplaySave {
      public:
        explicit LostDisplaySave(ViewerApp& viewer);
        ~LostDisplaySave();
        LostDisplaySave(const LostDisplaySave&) = delete;
        LostDisplaySave& operator=(const LostDisplaySave&) = delete;
    };

    bool m_settingsSaved = false;
    ViewerContext m_context;
    ImageList m_startList;
    std::string m_settingsPath;
    std::string m_initialFolder;
};

}  // namespace tofra
