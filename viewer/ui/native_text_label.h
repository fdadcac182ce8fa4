// SPDX-License-Identifier: GPL-3.0-or-later
// A label with a native X window of its own whose window text other programs
// read: setting the label's text also sets the window's _NET_WM_NAME and
// WM_NAME.
#pragma once

#include <QLabel>
#include <string>

#include "platform/x11/connection.h"

namespace tofra {

class NativeTextLabel : public QLabel {
  public:
    // `connection` (Qt's own) must outlive the label; nullptr (offscreen)
    // keeps the text to the label. The window exists from construction on
    // and keeps its id: the label is never reparented.
    NativeTextLabel(x11::Connection* connection, QWidget* parent);

    x11::WindowId Window() const { return m_window; }
    // The label's text and the window text, whole; the window text is set
    // before the call returns, so a message posted afterwards finds it.
    void SetText(const std::string& utf8);

  private:
    x11::Connection* m_connection;
    x11::WindowId m_window = 0;
};

}  // namespace tofra
