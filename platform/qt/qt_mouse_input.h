// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's mouse events on a helper's own window as mouse input.
#pragma once

#include "common/mouse_input.h"

class QMouseEvent;
class QWheelEvent;

namespace tofra {

// A press, release or move; other buttons and kinds are dropped.
void FeedMouseEvent(const QMouseEvent& event, MouseInput& input);
void FeedWheelEvent(const QWheelEvent& event, MouseInput& input);

}  // namespace tofra
