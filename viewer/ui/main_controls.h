// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's child controls: the folder tree over its model, the
// status line, the time label, the video area, the progress bar, the
// subfolder box and the eleven buttons, and where each of them sits.
#pragma once

#include <map>

#include <QString>

#include "viewer/ui/folder_tree_ctrl.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tofra {

// Made once by the main window, whose children the controls are (Qt deletes
// them with it). GUI thread only. The buttons take no focus: the tree keeps
// it, so Space and Enter never press a button.
class MainControls {
  public:
    // The tree shows the folders below `treeRoot` ("/" for the whole file
    // system).
    MainControls(QWidget& window, FolderTreeOwner& treeOwner, const QString& treeRoot);

    // Starts listing the folders below the tree's root (in the background)
    // and watching them; until then the tree shows only the rows on the way
    // to its current one.
    void ListFolders();
    // Places every control for a window of width × height; previewLeft is
    // where the preview begins, 0 when it is closed.
    void LayOut(int width, int height, int previewLeft);
    // Gives button `id` the caption, and with it the command's accessible
    // name and the tooltip naming the command and its key.
    void SetCaption(int id, const char* caption);
    // Where the progress bar sits while a worker runs.
    void PlaceProgressBar(int width);
    // The narrowest folder part at which the subfolder box and every button
    // stay whole and apart.
    int FolderPartMinimumWidth() const;
    // The lowest window at which the tree keeps a few rows above them.
    static constexpr int MINIMUM_HEIGHT = 200;

    FolderTreeCtrl* tree;
    QFileSystemModel* model;
    QLabel* status;
    QLabel* timeLabel;
    QWidget* videoArea;  // host of an embedded helper video (a native child)
    QProgressBar* progressBar;
    QCheckBox* subfolders;
    std::map<int, QPushButton*> buttons;  // by command identifier

  private:
    QString m_treeRoot;
};

}  // namespace tofra
