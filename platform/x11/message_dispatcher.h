// Hands the X events of one connection to the program: each posted message
// to the handler of the window it is addressed to, and the destruction or
// resizing of watched windows to their watchers. Fed by QtMessagePump in Qt
// programs and by EventLoop in programs without Qt.
#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/x11/connection.h"
#include "platform/x11/messages.h"

namespace tofra::x11 {

// Everything runs on the thread that feeds Dispatch(); handlers may add and
// remove handlers and watches (their own included) while they run.
class MessageDispatcher {
 public:
  using MessageHandler = std::function<void(const Message&)>;
  using DestroyHandler = std::function<void(WindowId destroyed)>;
  using ResizeHandler = std::function<void(WindowId window, int width, int height)>;

  // `connection` must outlive the dispatcher.
  explicit MessageDispatcher(Connection& connection);

  // Messages posted to `window` (one of ours) go to `handler`; an empty
  // handler removes the window. Messages to windows without handler are
  // ignored.
  void SetMessageHandler(WindowId window, MessageHandler handler);

  // Watches any program's window for StructureNotify, keeping the event mask
  // this connection already had on it. `destroyed` runs once, when the
  // window is destroyed (the watch then ends); `resized`, when given, runs on
  // every change of its size. Returns false, watching nothing, when the
  // window does not exist (any more): the caller acts as if it had been
  // destroyed. Waits for the server's reply.
  bool WatchWindow(WindowId window, DestroyHandler destroyed, ResizeHandler resized = {});
  void UnwatchWindow(WindowId window);

  // For a window of ours that hosts other programs' windows: every window
  // reparented into `parent` is added to this client's save-set (and taken
  // out when it is reparented away), so that when this program dies the
  // guest is moved back to the root instead of being destroyed with us.
  // False when `parent` does not exist.
  bool KeepGuestsOnExit(WindowId parent);

  // Handles one xcb event (an xcb_generic_event_t*). True when it was a
  // message for one of our windows, which is then consumed; structure events
  // are acted on and still reported false, so the toolkit sees them too.
  bool Dispatch(const void* xcbEvent);

 private:
  struct Watch {
    DestroyHandler destroyed;
    ResizeHandler resized;
    int width = -1;
    int height = -1;
  };

  bool SelectStructureEvents(WindowId window, uint32_t mask);

  Connection& m_connection;
  std::unordered_map<WindowId, MessageHandler> m_handlers;
  std::unordered_map<WindowId, Watch> m_watches;
  std::unordered_set<WindowId> m_hosts;
};

}  // namespace tofra::x11
