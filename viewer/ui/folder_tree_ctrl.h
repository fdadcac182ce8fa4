// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's folder tree. Folders are chosen with the mouse only: every
// key press and wheel turn is taken from the tree and becomes a viewer action.
#pragma once

#include <cstdint>

#include <QTreeView>

#include "viewer/core/navigation_input.h"

namespace tofra {

// What the tree hands its keys and wheel turns to (the main window).
class FolderTreeOwner {
  public:
    virtual ~FolderTreeOwner() = default;
    virtual void OnNavigationAction(NavigationAction action) = 0;
    virtual void OnOkCommand() = 0;      // Enter
    virtual void OnCancelCommand() = 0;  // Escape
    // While the helper's video is shown, keys go to the helper unchanged and
    // wheel turns move it between videos.
    virtual bool HelperVideoShown() const = 0;
    virtual void ForwardKeyToHelper(uint32_t virtualKey) = 0;
    virtual void OnHelperWheel(int delta) = 0;
    virtual int ImageCount() const = 0;
    virtual void OnAboutCommand() = 0;  // F1 and the context menu
};

class FolderTreeCtrl : public QTreeView {
    Q_OBJECT
  public:
    FolderTreeCtrl(FolderTreeOwner& owner, QWidget* parent);
    // A wheel turn anywhere over the main window is the tree's: the wheel
    // follows the keyboard focus.
    void HandleWheel(int delta);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    FolderTreeOwner& m_owner;
};

}  // namespace tofra
