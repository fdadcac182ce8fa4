// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGHUP and SIGINT as a request to close, heard on the GUI thread:
// a desktop's log-out ends a program with SIGTERM, and the program then
// closes as its close box would have it (settings written, helpers told).
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tofra {

// Blocks the three signals in the calling thread and so in every thread it
// starts afterwards. Call it before the application object exists (Qt's own
// threads must inherit the mask), on the thread that will be the GUI thread.
void BlockQuitSignals();

// Reads the blocked signals through a signalfd on the GUI thread's event
// loop and calls `onSignal` there with the signal's number, for each one.
// Without BlockQuitSignals first the signals keep their default action.
class QuitSignals : public QObject {
  public:
    explicit QuitSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

  private:
    void Read();

    std::function<void(int)> m_onSignal;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace tofra
