// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's one X connection (Qt's own), its one message dispatcher and the
// one pump that feeds the dispatcher Qt's native events. Every post the viewer
// makes and every message it receives goes through this object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/qt/qt_connection.h"
#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"

namespace tofra {

// Owned by the main window, which lends it to the parts that talk to the
// helpers (player launching, the sampling dialog); they register their own
// windows' handlers with Dispatcher(). Made after the application object,
// GUI thread only. Without an X connection (the offscreen platform) it is
// empty: posts do nothing and there is no dispatcher.
class ViewerMessages {
  public:
    ViewerMessages();
    ViewerMessages(const ViewerMessages&) = delete;
    ViewerMessages& operator=(const ViewerMessages&) = delete;

    bool Connected() const { return m_connection != nullptr; }
    // Null when not connected.
    x11::Connection* Connection() { return m_connection.get(); }
    x11::MessageDispatcher* Dispatcher() { return m_dispatcher ? &*m_dispatcher : nullptr; }

    // Posts (number, wParam, lParam) to `window`; nothing when the window is
    // 0 (no helper known) or there is no connection.
    void Post(x11::WindowId window, uint32_t number, uint32_t wParam, uint32_t lParam = 0);

  private:
    std::unique_ptr<x11::Connection> m_connection;
    std::optional<x11::MessageDispatcher> m_dispatcher;
    std::optional<x11::QtMessagePump> m_pump;
};

}  // namespace tofra
