// The viewer's application object: the run of the whole process, from its
// arguments to the settings written back at the end.
#pragma once

#include <string>
#include <string_view>

namespace tofra {

// One per process, on the main thread. It fills the process-wide values
// (viewerSettings, viewerFlags, currentFolder, currentImagePath, startMode,
// exeDirectory) before the main window exists and saves the settings after
// it has closed.
class ViewerApp {
  public:
    // Reads the settings file at settingsPath (defaults for what cannot be
    // read) and takes the start values from the command-line tail.
    void Start(std::string settingsPath, std::string_view commandLineTail);

    // The folder the tree selects first.
    const std::string& InitialFolder() const { return m_initialFolder; }

    // Replaces the settings file with the values in memory, currentFolder
    // as line 12; false when it could not be written.
    bool SaveSettings() const;

    // The whole process: --help and --version answered without touching X,
    // settings read, the main window run until it closes, settings written.
    // Returns the exit code: 0, 1 without a display, 2 for a bad option.
    int Run(int argc, char** argv);

  private:
    std::string m_settingsPath;
    std::string m_initialFolder;
};

}  // namespace tofra
