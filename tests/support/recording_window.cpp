// SPDX-License-Identifier: GPL-3.0-or-later
// The recording peer window.
#include "tests/support/recording_window.h"

#include <QTest>

#include <algorithm>

#include "common/protocol.h"
#include "platform/x11/windows.h"

namespace tofra::testing {

namespace {

// No program of the protocol sends this number.
constexpr uint32_t MARKER = WM_USER + 999;

}  // namespace

RecordingWindow::RecordingWindow(const char* name) : m_connection(x11::Connection::Open()) {
    if (!m_connection) return;
    m_dispatcher = std::make_unique<x11::MessageDispatcher>(*m_connection);
    m_loop = std::make_unique<x11::EventLoop>(*m_connection, *m_dispatcher);
    id = x11::CreateHiddenWindow(*m_connection, name);
    m_dispatcher->SetMessageHandler(id, [this](const x11::Message& m) { got.push_back(m); });
}

RecordingWindow::~RecordingWindow() { Close(); }

void RecordingWindow::Close() {
    if (id == 0) return;
    x11::DestroyWindow(*m_connection, id);
    id = 0;
}

void RecordingWindow::Post(x11::WindowId target, uint32_t number, uint32_t wParam,
                           uint32_t lParam) {
    x11::PostMessage(*m_connection, target, number, wParam, lParam);
}

bool RecordingWindow::WaitFor(size_t count) {
    return QTest::qWaitFor([&] {
        m_loop->DispatchPending();
        return got.size() >= count;
    });
}

bool RecordingWindow::NothingMoreThan(size_t count, x11::Connection& sender) {
    x11::PostMessage(sender, id, MARKER, 0, 0);
    const auto marker = [this] {
        return std::find_if(got.begin(), got.end(),
                            [](const x11::Message& m) { return m.number == MARKER; });
    };
    const bool marked = QTest::qWaitFor([&] {
        m_loop->DispatchPending();
        return marker() != got.end();
    });
    if (!marked) return false;
    const auto before = static_cast<size_t>(marker() - got.begin());
    got.erase(marker());
    return before == count;
}

}  // namespace tofra::testing
