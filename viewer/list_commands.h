// Binds the main window's commands that act on the image list and its
// files: "類", "検", "削", "動", "起", "設", and the release of the tables
// they lay over the list when it is rebuilt.
#pragma once

namespace tofra {

class MainWindow;

// Main-window thread, once, before the window is shown. While the helper's
// video is shown, "類", "検" and "削" are not these commands' (they belong to
// the helper's part and do nothing here).
void BindListCommands(MainWindow& window);

}  // namespace tofra
