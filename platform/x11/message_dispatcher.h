// SPDX-License-Identifier: GPL-3.0-or-later
// Hands the X events of one connection to the program: each posted message
// to the handler of its window, container input to the container's handler,
// and the destruction or resizing of watched windows to their watchers. Fed
// by QtMessagePump in Qt programs and by EventLoop in programs without Qt.
#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/x11/connection.h"
#include "platform/x11/messages.h"

namespace tofra::x11 {

// A button or motion event of a container window (windows.h). Button
// numbers are X's: 1 left, 2 middle, 3 right, 4 and 5 the wheel turned away
// from and toward the user, 8 and 9 the first and second extra buttons; 0 for
// motion. `held` is the state after the event, in the POINTER_ flags.
struct PointerEvent {
    enum class Kind { Press, Release, Motion };
    Kind kind = Kind::Motion;
    WindowId window = 0;
    int button = 0;
    int x = 0;  // in the window
    int y = 0;
    int rootX = 0;  // on the screen, steady while the window itself moves
    int rootY = 0;
    uint32_t held = 0;
};

inline constexpr uint32_t POINTER_LEFT = 0x01;
inline constexpr uint32_t POINTER_RIGHT = 0x02;
inline constexpr uint32_t POINTER_SHIFT = 0x04;
inline constexpr uint32_t POINTER_CONTROL = 0x08;
inline constexpr uint32_t POINTER_MIDDLE = 0x10;

// Everything runs on the thread that feeds Dispatch(); handlers may add and
// remove handlers and watches (their own included) while they run.
class MessageDispatcher {
  public:
    using MessageHandler = std::function<void(const Message&)>;
    using DestroyHandler = std::function<void(WindowId destroyed)>;
    using ResizeHandler = std::function<void(WindowId window, int width, int height)>;
    using PointerHandler = std::function<void(const PointerEvent&)>;
    using MapHandler = std::function<void(WindowId mapped)>;

    // `connection` must outlive the dispatcher.
    explicit MessageDispatcher(Connection& connection);

    // Messages posted to `window` (one of ours) go to `handler`; an empty
    // handler removes the window. Messages to windows without handler are
    // ignored.
    void SetMessageHandler(WindowId window, MessageHandler handler);

    // Button and motion events of one of our container windows go to
    // `handler` (and are consumed); an empty handler removes the window.
    void SetPointerHandler(WindowId window, PointerHandler handler);

    // Watches any program's window for StructureNotify, keeping the event mask
    // this connection already had on it. `destroyed` runs once, when the
    // window is destroyed (the watch then ends); `resized`, when given, runs on
    // every change of its size. Returns false, watching nothing, when the
    // window does not exist (any more): the caller acts as if it had been
    // destroyed. Waits for the server's reply.
    bool WatchWindow(WindowId window, DestroyHandler destroyed, ResizeHandler resized = {});
    void UnwatchWindow(WindowId window);

    // Runs `mapped` once, when any program's `window` is next mapped, or at
    // once when it is viewable already (a window manager places a window when
    // it maps it, so a move must come after). False, doing nothing, when the
    // window does not exist. Waits for the server's reply.
    bool WhenMapped(WindowId window, MapHandler mapped);

    // For a window of ours that hosts other programs' windows: every window
    // reparented into `parent` is added to this client's save-set (and taken
    // out when it is reparented away), so that when this program dies the
    // guest is moved back to the root instead of being destroyed with us.
    // False when `parent` does not exist.
    bool KeepGuestsOnExit(WindowId parent);

    // Handles one xcb event (an xcb_generic_event_t*). True when it was a
    // message for one of our windows, input of a container with a handler,
    // or a structure notification about a guest of a host window (a toolkit
    // would take it for the host's own); these are consumed. Other structure
    // events are acted on and still reported false, so the toolkit sees them
    // too.
    bool Dispatch(const void* xcbEvent);

  private:
    struct Watch {
        DestroyHandler destroyed;
        ResizeHandler resized;
        int width = -1;
        int height = -1;
    };

    bool SelectStructureEvents(WindowId window, uint32_t mask);
    bool DispatchPointer(const void* xcbEvent);
    // A structure notification that a host hears about one of its guests.
    bool IsGuestEvent(const void* xcbEvent) const;

    Connection& m_connection;
    std::unordered_map<WindowId, MessageHandler> m_handlers;
    std::unordered_map<WindowId, PointerHandler> m_pointerHandlers;
    std::unordered_map<WindowId, Watch> m_watches;
    std::unordered_map<WindowId, MapHandler> m_mapWatches;
    std::unordered_set<WindowId> m_hosts;
};

}  // namespace tofra::x11
