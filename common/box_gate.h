// SPDX-License-Identifier: GPL-3.0-or-later
// A helper's message boxes, one at a time. A box runs a nested event loop;
// what arrives meanwhile (the partner's messages, events that would open a
// box of their own) waits until it is closed, of several WM_HELPER_NAVIGATE
// only the latest, and is then handled from the event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tofra {

class BoxGate {
  public:
    struct Message {
        uint32_t number = 0;
        uint32_t wParam = 0;
        uint32_t lParam = 0;
    };
    using Task = std::function<void()>;

    // handle: the handler of the messages. later: runs a task from the event
    // loop once the handler running now has returned. GUI thread only.
    BoxGate(std::function<void(const Message&)> handle, std::function<void(Task)> later);

    bool Shown() const { return m_shown; }

    // Handles the message at once, or after the box.
    void OnMessage(const Message& message);
    // Runs the task at once, or after the box.
    void RunOrWait(Task task);

    // Shows a box: `box` runs with the gate shut and its result is returned.
    template <typename Box>
    auto With(Box box) -> decltype(box()) {
        m_shown = true;
        struct Closed {
            BoxGate& gate;
            ~Closed() { gate.Closed(); }
        } closed{*this};
        return box();
    }

  private:
    struct Waiting {
        uint32_t number;  // 0 for a task
        Task task;
    };

    void Closed();
    void RunWaiting();

    std::function<void(const Message&)> m_handle;
    std::function<void(Task)> m_later;
    bool m_shown = false;
    std::vector<Waiting> m_waiting;
};

}  // namespace tofra
