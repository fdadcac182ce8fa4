// Binds the main window's commands that act on the image list and its
// files: "類", "検", "削", "動", "起" and "設".
#pragma once

namespace tofra {

class MainWindow;

// Main-window thread, once, before the window is shown. While a helper's
// video is shown (with pictures listed) "類" posts WM_HELPER_MUTE and "検"
// WM_HELPER_CAPTURE to currentHelperWindow, and "削" is left to the helper's
// part (it does nothing here).
void BindListCommands(MainWindow& window);

}  // namespace tofra
