// SPDX-License-Identifier: GPL-3.0-or-later
// Key and wheel capture of the folder tree.
#include "viewer/ui/folder_tree_ctrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include "common/protocol.h"
#include "platform/qt/virtual_keys.h"

namespace tofra {

FolderTreeCtrl::FolderTreeCtrl(FolderTreeOwner& owner, QWidget* parent)
    : QTreeView(parent), m_owner(owner) {
    // Typed text must never select a folder.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void FolderTreeCtrl::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const uint32_t key = VirtualKeyOf(*event);
    // Enter and Escape are the window's OK and Cancel, whatever is shown.
    if (key == vk::RETURN) {
        m_owner.OnOkCommand();
        return;
    }
    if (key == vk::ESCAPE) {
        m_owner.OnCancelCommand();
        return;
    }
    if (m_owner.HelperVideoShown()) {
        if (key != 0) m_owner.ForwardKeyToHelper(key);
        return;
    }
    if (key == vk::F1) {
        m_owner.OnAboutCommand();
        return;
    }
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const NavigationAction action = ActionForTreeKey(key, shift);
    if (action != NavigationAction::NONE) m_owner.OnNavigationAction(action);
}

void FolderTreeCtrl::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void FolderTreeCtrl::wheelEvent(QWheelEvent* event) {
    event->accept();
    HandleWheel(event->angleDelta().y());
}

void FolderTreeCtrl::HandleWheel(int delta) {
    if (delta == 0) return;
    if (m_owner.HelperVideoShown()) {
        m_owner.OnHelperWheel(delta);
        return;
    }
    if (m_owner.ImageCount() > 0) m_owner.OnNavigationAction(ActionForWheel(delta));
}

// Only the left button chooses a folder: a right click opens the menu and a
// middle or side button, pressed to browse the pictures, must not start a
// scan of whatever folder lies under the pointer.
void FolderTreeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void FolderTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void FolderTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void FolderTreeCtrl::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

void FolderTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    QMenu menu(this);
    menu.addAction("Tofraバージョン情報", [this] { m_owner.OnAboutCommand(); });
    menu.exec(event->globalPos());
}

}  // namespace tofra
