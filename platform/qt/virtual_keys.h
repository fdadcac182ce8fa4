// SPDX-License-Identifier: GPL-3.0-or-later
// Translation of Qt's keys to the protocol's virtual-key codes (vk in
// common/protocol.h), the one place every Qt program takes them from.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace tofra {

// The virtual-key code of a key press: letters give their upper-case code
// whatever the case typed, keypad digits and operators their keypad codes,
// Shift+Tab gives Tab. 0 for keys the protocol has no code for. Thread-free.
uint32_t VirtualKeyOf(const QKeyEvent& event);

}  // namespace tofra
