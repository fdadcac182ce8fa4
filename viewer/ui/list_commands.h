// SPDX-License-Identifier: GPL-3.0-or-later
// Binds the main window's commands that act on the image list and its
// files: "類", "検", "削", "動", "起", "設" and "サ".
#pragma once

namespace tofra {

class MainWindow;

// Main-window thread, once, before the window is shown. While a helper's
// video is shown the window gives "類", "検" and "削" their video meanings
// instead (HelperVideo).
void BindListCommands(MainWindow& window);

}  // namespace tofra
