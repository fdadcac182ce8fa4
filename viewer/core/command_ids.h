// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's command identifiers and the helper video's hold on the
// picture area: the names the window and the logic behind it share.
#pragma once

namespace tofra {

inline constexpr int CMD_OK = 1;
inline constexpr int CMD_CANCEL = 2;
inline constexpr int CMD_END = 9099;              // "終"
inline constexpr int CMD_SETTINGS = 9100;         // "設"
inline constexpr int CMD_PREVIEW = 9101;          // "≫" / "≪"
inline constexpr int CMD_PLAY = 9102;             // "再"; "停" while the video is shown
inline constexpr int CMD_SUBFOLDERS = 9103;       // "サブフォルダ"
inline constexpr int CMD_STARTUP_PROGRAM = 9104;  // "起"
inline constexpr int CMD_SIMILARITY = 9105;       // "類"; "中" stops a worker; "Ｍ" mutes
inline constexpr int CMD_DELETE = 9106;           // "削"; "分" detaches the video
inline constexpr int CMD_PREVIEW_SIZE = 9107;     // "拡" / "縮"
inline constexpr int CMD_NAME_SEARCH = 9108;      // "検"; "Ｓ" captures a frame
inline constexpr int CMD_SAMPLING = 9109;         // "サ"
inline constexpr int CMD_SOURCE_VIDEO = 9110;     // "動"

// The helper video's hold on the picture area.
enum VideoDisplayStateValue { VIDEO_NONE = 0, VIDEO_SHOWN = 1, VIDEO_PUT_AWAY = 2 };

}  // namespace tofra
