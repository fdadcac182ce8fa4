// SPDX-License-Identifier: GPL-3.0-or-later
// The message layer inside a Qt program: Qt's own xcb connection wrapped as
// a Connection, and Qt's native events fed to a MessageDispatcher.
#pragma once

#include <QAbstractNativeEventFilter>
#include <memory>

#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"

namespace tofra::x11 {

// Qt's connection to the X server (QNativeInterface::QX11Application),
// borrowed: Qt keeps and closes it. nullptr when the application object does
// not run on the xcb platform (offscreen). Call once, on the GUI thread after
// the application object exists, and share the result, which must not
// outlive the application object.
std::unique_ptr<Connection> QtConnection();

// Installs itself on the application for its lifetime and hands every xcb
// event to `dispatcher` on the GUI thread; the messages it takes are not
// seen by Qt. `dispatcher` must outlive the pump.
class QtMessagePump final : public QAbstractNativeEventFilter {
  public:
    explicit QtMessagePump(MessageDispatcher& dispatcher);
    ~QtMessagePump() override;
    QtMessagePump(const QtMessagePump&) = delete;
    QtMessagePump& operator=(const QtMessagePump&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    MessageDispatcher& m_dispatcher;
};

}  // namespace tofra::x11
