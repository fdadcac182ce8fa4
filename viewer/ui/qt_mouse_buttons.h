// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's mouse buttons in the terms of the navigation tables, for the windows
// that feed those tables.
#pragma once

#include <Qt>
#include <optional>

#include "viewer/core/navigation_input.h"

namespace tofra {

// None for the buttons the tables have no row for.
inline std::optional<MouseButton> NavigationButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::LEFT;
        case Qt::RightButton:
            return MouseButton::RIGHT;
        case Qt::MiddleButton:
            return MouseButton::MIDDLE;
        case Qt::XButton1:
            return MouseButton::X1;
        case Qt::XButton2:
            return MouseButton::X2;
        default:
            return std::nullopt;
    }
}

inline HeldButtons HeldButtonsOf(Qt::MouseButtons held) {
    return {(held & Qt::LeftButton) != 0, (held & Qt::RightButton) != 0,
            (held & Qt::MiddleButton) != 0};
}

}  // namespace tofra
