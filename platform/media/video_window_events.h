// What the program needs of X about the video window without speaking xcb:
// the pointer input that arrives on the container, and window sizes.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/media/playback_graph.h"
#include "platform/x11/connection.h"

namespace tofra {

struct VideoPointerEvent {
    enum class Kind { PRESS, RELEASE, MOTION };
    Kind kind = Kind::MOTION;
    int button = 0;  // X numbering: 1 left, 2 middle, 3 right, 4/5 wheel, 8/9 extra
    // Held before the event, as X reports them.
    bool leftHeld = false;
    bool middleHeld = false;
    bool rightHeld = false;
    int rootX = 0;
};

// The pointer event of an xcb event (an xcb_generic_event_t*) addressed to
// `videoWindow`; nullopt for every other event.
std::optional<VideoPointerEvent> VideoPointerEventOf(const void* xcbEvent, uint32_t videoWindow);

// The size of any window's inside; nullopt when it does not exist. Waits for
// the server's reply.
std::optional<VideoSize> WindowClientSize(x11::Connection& connection, uint32_t window);

}  // namespace tofra
