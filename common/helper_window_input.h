// SPDX-License-Identifier: GPL-3.0-or-later
// What a helper's own window tells its state machine: its keys, the mouse,
// its size and its state. Both helpers' windows feed it in one place
// (platform/qt/helper_window).
#pragma once

#include <cstdint>

#include "common/mouse_input.h"

namespace tofra {

class HelperWindowInput : public MouseInput {
  public:
    // A key, as the old platform's virtual-key code.
    virtual void OnKey(uint32_t virtualKey) = 0;
    // The client area's new size.
    virtual void OnWindowResized(int width, int height) = 0;
    // The maximise box: the window itself is never maximised.
    virtual void OnMaximizeRequest() = 0;
    virtual void OnMinimized() = 0;
    virtual void OnRestored() = 0;
};

}  // namespace tofra
