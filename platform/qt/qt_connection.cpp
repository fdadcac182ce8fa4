// SPDX-License-Identifier: GPL-3.0-or-later
// Reaching Qt's xcb connection and its native event stream.
#include "platform/qt/qt_connection.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>

namespace tofra::x11 {

std::unique_ptr<Connection> QtConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr) {
        return nullptr;
    }
    return Connection::Borrow(x11->connection());
}

QtMessagePump::QtMessagePump(MessageDispatcher& dispatcher) : m_dispatcher(dispatcher) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

QtMessagePump::~QtMessagePump() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool QtMessagePump::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    if (m_dispatcher.Dispatch(message)) {
        *result = 0;
        return true;
    }
    return false;
}

}  // namespace tofra::x11
