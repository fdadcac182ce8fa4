// SPDX-License-Identifier: GPL-3.0-or-later
// A helper's own top-level window (the player's, bexmo's): its keys, mouse,
// size and state go to the state machine; it is never maximised, the
// maximise box asking for full screen instead; a close ends the helper.
#pragma once

#include <QWidget>

#include "common/helper_window_input.h"

namespace tofra {

class HelperWindow : public QWidget {
  protected:
    // `input` is not used before the first event, so it may be a member of
    // the derived window. GUI thread only.
    HelperWindow(Qt::WindowFlags flags, HelperWindowInput& input);

    // The window is closed: the helper ends.
    virtual void End() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    HelperWindowInput& m_input;
};

}  // namespace tofra
