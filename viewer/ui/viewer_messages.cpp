// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's message layer over Qt's connection.
#include "viewer/ui/viewer_messages.h"

#include "platform/x11/messages.h"

namespace tofra {

ViewerMessages::ViewerMessages() : m_connection(x11::QtConnection()) {
    if (!m_connection) return;
    m_dispatcher.emplace(*m_connection);
    m_pump.emplace(*m_dispatcher);
}

void ViewerMessages::Post(x11::WindowId window, uint32_t number, uint32_t wParam, uint32_t lParam) {
    if (window == 0 || !m_connection) return;
    x11::PostMessage(*m_connection, window, number, wParam, lParam);
}

}  // namespace tofra
