// SPDX-License-Identifier: GPL-3.0-or-later
// Routing of client messages and structure events.
#include "platform/x11/message_dispatcher.h"

#include <xcb/xcb.h>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

namespace tofra::x11 {

MessageDispatcher::MessageDispatcher(Connection& connection) : m_connection(connection) {}

void MessageDispatcher::SetMessageHandler(WindowId window, MessageHandler handler) {
    if (handler) {
        m_handlers[window] = std::move(handler);
    } else {
        m_handlers.erase(window);
    }
}

void MessageDispatcher::SetPointerHandler(WindowId window, PointerHandler handler) {
    if (handler) {
        m_pointerHandlers[window] = std::move(handler);
    } else {
        m_pointerHandlers.erase(window);
    }
}

bool MessageDispatcher::SelectStructureEvents(WindowId window, uint32_t mask) {
    xcb_connection_t* c = m_connection.Raw();
    // The event mask is per client: a window of our own (a Qt widget's) keeps
    // what the toolkit selected on it.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error);
    std::free(error);
    if (attributes == nullptr) {
        return false;
    }
    const uint32_t eventMask = attributes->your_event_mask | mask;
    std::free(attributes);
    error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &eventMask));
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    return true;
}

bool MessageDispatcher::WatchWindow(WindowId window, DestroyHandler destroyed,
                                    ResizeHandler resized) {
    if (!SelectStructureEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        return false;
    }
    m_watches[window] = Watch{std::move(destroyed), std::move(resized)};
    return true;
}

void MessageDispatcher::UnwatchWindow(WindowId window) { m_watches.erase(window); }

bool MessageDispatcher::WhenMapped(WindowId window, MapHandler mapped) {
    // Selected before the state is read, so that a map in between is heard.
    if (!SelectStructureEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        return false;
    }
    xcb_connection_t* c = m_connection.Raw();
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (attributes == nullptr) {
        return false;
    }
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable) {
        m_mapWatches.erase(window);
        mapped(window);
    } else {
        m_mapWatches[window] = std::move(mapped);
    }
    return true;
}

bool MessageDispatcher::KeepGuestsOnExit(WindowId parent) {
    if (!SelectStructureEvents(parent, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY)) {
        return false;
    }
    m_hosts.insert(parent);
    return true;
}

namespace {

static_assert(offsetof(xcb_button_press_event_t, event) ==
              offsetof(xcb_motion_notify_event_t, event));
static_assert(offsetof(xcb_button_press_event_t, event_x) ==
              offsetof(xcb_motion_notify_event_t, event_x));
static_assert(offsetof(xcb_button_press_event_t, event_y) ==
              offsetof(xcb_motion_notify_event_t, event_y));
static_assert(offsetof(xcb_button_press_event_t, root_x) ==
              offsetof(xcb_motion_notify_event_t, root_x));
static_assert(offsetof(xcb_button_press_event_t, root_y) ==
              offsetof(xcb_motion_notify_event_t, root_y));
static_assert(offsetof(xcb_button_press_event_t, state) ==
              offsetof(xcb_motion_notify_event_t, state));

uint32_t HeldFlags(uint16_t state) {
    uint32_t held = 0;
    held |= (state & XCB_BUTTON_MASK_1) != 0 ? POINTER_LEFT : 0;
    held |= (state & XCB_BUTTON_MASK_2) != 0 ? POINTER_MIDDLE : 0;
    held |= (state & XCB_BUTTON_MASK_3) != 0 ? POINTER_RIGHT : 0;
    held |= (state & XCB_MOD_MASK_SHIFT) != 0 ? POINTER_SHIFT : 0;
    held |= (state & XCB_MOD_MASK_CONTROL) != 0 ? POINTER_CONTROL : 0;
    return held;
}

uint32_t ButtonFlag(int button) {
    switch (button) {
        case 1:
            return POINTER_LEFT;
        case 2:
            return POINTER_MIDDLE;
        case 3:
            return POINTER_RIGHT;
        default:
            return 0;
    }
}

}  // namespace

bool MessageDispatcher::DispatchPointer(const void* xcbEvent) {
    // Press, release and motion share their layout up to the fields read here.
    const auto* event = static_cast<const xcb_button_press_event_t*>(xcbEvent);
    const auto found = m_pointerHandlers.find(event->event);
    if (found == m_pointerHandlers.end()) {
        return false;
    }
    PointerEvent pointer;
    pointer.window = event->event;
    pointer.x = event->event_x;
    pointer.y = event->event_y;
    pointer.rootX = event->root_x;
    pointer.rootY = event->root_y;
    // X reports the state before the event; callers want it after.
    pointer.held = HeldFlags(event->state);
    switch (event->response_type & 0x7F) {
        case XCB_BUTTON_PRESS:
            pointer.kind = PointerEvent::Kind::Press;
            pointer.button = event->detail;
            pointer.held |= ButtonFlag(pointer.button);
            break;
        case XCB_BUTTON_RELEASE:
            pointer.kind = PointerEvent::Kind::Release;
            pointer.button = event->detail;
            pointer.held &= ~ButtonFlag(pointer.button);
            break;
        default:
            pointer.kind = PointerEvent::Kind::Motion;
            break;
    }
    const PointerHandler handler = found->second;
    handler(pointer);
    return true;
}

bool MessageDispatcher::IsGuestEvent(const void* xcbEvent) const {
    // The structure notifications share their first fields: the window told
    // (`event`) and the window concerned (`window`).
    const auto* event = static_cast<const xcb_configure_notify_event_t*>(xcbEvent);
    return event->event != event->window && m_hosts.count(event->event) != 0;
}

bool MessageDispatcher::Dispatch(const void* xcbEvent) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    switch (event->response_type & 0x7F) {
        case XCB_MAP_NOTIFY: {
            if (IsGuestEvent(event)) return true;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            const auto found = m_mapWatches.find(map->window);
            if (map->event == map->window && found != m_mapWatches.end()) {
                const MapHandler handler = std::move(found->second);
                m_mapWatches.erase(found);
                handler(map->window);
            }
            return false;
        }
        case XCB_UNMAP_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            return IsGuestEvent(event);
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->type != m_connection.Atoms().tofraMessage || client->format != 32) {
                return false;
            }
            const auto found = m_handlers.find(client->window);
            if (found == m_handlers.end()) {
                return false;
            }
            // A copy: the handler may replace or remove itself.
            const MessageHandler handler = found->second;
            handler(Message{client->window, client->data.data32[0], client->data.data32[1],
                            client->data.data32[2]});
            return true;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (IsGuestEvent(event)) return true;
            m_hosts.erase(destroy->window);
            m_mapWatches.erase(destroy->window);
            const auto found = m_watches.find(destroy->window);
            if (found == m_watches.end()) {
                return false;
            }
            const DestroyHandler handler = std::move(found->second.destroyed);
            m_watches.erase(found);
            if (handler) {
                handler(destroy->window);
            }
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            // Only the window's own notification: a host also hears its guests'.
            if (configure->event != configure->window) {
                return IsGuestEvent(event);
            }
            const auto found = m_watches.find(configure->window);
            if (found == m_watches.end() || !found->second.resized) {
                return false;
            }
            if (found->second.width == configure->width &&
                found->second.height == configure->height) {
                return false;
            }
            found->second.width = configure->width;
            found->second.height = configure->height;
            const ResizeHandler handler = found->second.resized;
            handler(configure->window, configure->width, configure->height);
            return false;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (!IsGuestEvent(event)) {
                return false;
            }
            xcb_connection_t* c = m_connection.Raw();
            const uint8_t mode =
                reparent->parent == reparent->event ? XCB_SET_MODE_INSERT : XCB_SET_MODE_DELETE;
            // A guest that is already gone again makes this fail; nothing to keep then.
            xcb_discard_reply(c, xcb_change_save_set_checked(c, mode, reparent->window).sequence);
            m_connection.Flush();
            return true;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            return DispatchPointer(event);
        default:
            return false;
    }
}

}  // namespace tofra::x11
