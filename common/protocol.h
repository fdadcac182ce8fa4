// SPDX-License-Identifier: GPL-3.0-or-later
// The message numbers that the four programs exchange: the one table every
// program and every test uses. Numbers are WM_USER plus the old offsets.
#pragma once

#include <cstdint>

namespace tofra {

inline constexpr uint32_t WM_USER = 0x400;
inline constexpr uint32_t WM_KEYDOWN = 0x100;

// Sampling: the viewer's sampling dialog with `sampling` or `bexmo`.
inline constexpr uint32_t WM_SAMPLER_READY = WM_USER + 140;      // 0x48C
inline constexpr uint32_t WM_SAMPLE_VIDEO = WM_USER + 141;       // 0x48D
inline constexpr uint32_t WM_SAMPLE_PROGRESS = WM_USER + 142;    // 0x48E
inline constexpr uint32_t WM_SAMPLE_VIDEO_DONE = WM_USER + 143;  // 0x48F
inline constexpr uint32_t WM_SAMPLER_QUIT = WM_USER + 144;       // 0x490

// Playback: the viewer's main window with `player` or `bexmo`.
inline constexpr uint32_t WM_HELPER_HELLO = WM_USER + 150;        // 0x496
inline constexpr uint32_t WM_HELPER_NAVIGATE = WM_USER + 151;     // 0x497
inline constexpr uint32_t WM_HELPER_FRAME_SAVED = WM_USER + 152;  // 0x498
inline constexpr uint32_t WM_HELPER_RUNSTATE = WM_USER + 153;     // 0x499
inline constexpr uint32_t WM_HELPER_STOP = WM_USER + 154;         // 0x49A
inline constexpr uint32_t WM_HELPER_DISPLAY = WM_USER + 155;      // 0x49B
inline constexpr uint32_t WM_HELPER_TIME = WM_USER + 156;         // 0x49C
inline constexpr uint32_t WM_HELPER_CAPTURE = WM_USER + 157;      // 0x49D
inline constexpr uint32_t WM_HELPER_MUTE = WM_USER + 158;         // 0x49E

// Private to one program; listed so that no number is used twice.
inline constexpr uint32_t WM_GRAPH_EVENT = WM_USER + 13;   // 0x40D, player
inline constexpr uint32_t WM_WORKER_DONE = WM_USER + 231;  // 0x4E7, viewer

// Bit 31 of WM_HELPER_TIME's position: the video cannot be positioned.
inline constexpr uint32_t NOT_SEEKABLE_FLAG = 0x80000000u;

// The old platform's virtual-key numbers: the key codes of WM_KEYDOWN.
namespace vk {
inline constexpr uint32_t BACK = 0x08;
inline constexpr uint32_t TAB = 0x09;
inline constexpr uint32_t RETURN = 0x0D;
inline constexpr uint32_t SHIFT = 0x10;
inline constexpr uint32_t CONTROL = 0x11;
inline constexpr uint32_t MENU = 0x12;  // Alt
inline constexpr uint32_t ESCAPE = 0x1B;
inline constexpr uint32_t SPACE = 0x20;
inline constexpr uint32_t PRIOR = 0x21;  // Page Up
inline constexpr uint32_t NEXT = 0x22;   // Page Down
inline constexpr uint32_t END = 0x23;
inline constexpr uint32_t HOME = 0x24;
inline constexpr uint32_t LEFT = 0x25;
inline constexpr uint32_t UP = 0x26;
inline constexpr uint32_t RIGHT = 0x27;
inline constexpr uint32_t DOWN = 0x28;
inline constexpr uint32_t INSERT = 0x2D;
inline constexpr uint32_t DELETE_KEY = 0x2E;
inline constexpr uint32_t DIGIT_0 = 0x30;   // ..0x39
inline constexpr uint32_t LETTER_A = 0x41;  // ..0x5A, upper-case code whatever the case
inline constexpr uint32_t NUMPAD_0 = 0x60;  // ..0x69
inline constexpr uint32_t MULTIPLY = 0x6A;
inline constexpr uint32_t ADD = 0x6B;
inline constexpr uint32_t SUBTRACT = 0x6D;
inline constexpr uint32_t DECIMAL = 0x6E;
inline constexpr uint32_t DIVIDE = 0x6F;
inline constexpr uint32_t F1 = 0x70;  // ..F12 = 0x7B
inline constexpr uint32_t OEM_MINUS = 0xBD;

constexpr uint32_t Letter(char upper) { return static_cast<uint32_t>(upper); }
constexpr uint32_t Function(int n) { return F1 + static_cast<uint32_t>(n - 1); }
}  // namespace vk

}  // namespace tofra
