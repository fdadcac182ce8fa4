// SPDX-License-Identifier: GPL-3.0-or-later
// The label whose text crosses processes.
#include "viewer/ui/native_text_label.h"

#include "platform/x11/window_text.h"

namespace tofra {

NativeTextLabel::NativeTextLabel(x11::Connection* connection, QWidget* parent)
    : QLabel(parent), m_connection(connection) {
    setAttribute(Qt::WA_NativeWindow);
    m_window = static_cast<x11::WindowId>(winId());
}

void NativeTextLabel::SetText(const std::string& utf8) {
    setText(QString::fromStdString(utf8));
    if (m_connection != nullptr && m_window != 0) {
        x11::SetWindowText(*m_connection, m_window, utf8);
    }
}

}  // namespace tofra
