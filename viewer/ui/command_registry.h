// The main window's commands: their identifiers, the handlers bound to them
// and the buttons that run them.
#pragma once

#include <functional>
#include <map>

class QPushButton;

namespace tofra {

// Command identifiers of the main window's controls.
inline constexpr int CMD_OK = 1;
inline constexpr int CMD_CANCEL = 2;
inline constexpr int CMD_END = 9099;              // "終"
inline constexpr int CMD_SETTINGS = 9100;         // "設"
inline constexpr int CMD_PREVIEW = 9101;          // "≫" / "≪"
inline constexpr int CMD_PLAY = 9102;             // "再"
inline constexpr int CMD_SUBFOLDERS = 9103;       // "サブフォルダ"
inline constexpr int CMD_STARTUP_PROGRAM = 9104;  // "起"
inline constexpr int CMD_SIMILARITY = 9105;       // "類"; "中" stops a worker
inline constexpr int CMD_DELETE = 9106;           // "削"
inline constexpr int CMD_PREVIEW_SIZE = 9107;     // "拡" / "縮"
inline constexpr int CMD_NAME_SEARCH = 9108;      // "検"
inline constexpr int CMD_SAMPLING = 9109;         // "サ"
inline constexpr int CMD_SOURCE_VIDEO = 9110;     // "動"

// GUI thread only. The buttons belong to the window; the registry only
// enables them.
class CommandRegistry {
  public:
    explicit CommandRegistry(const std::map<int, QPushButton*>& buttons) : m_buttons(buttons) {}

    // END, PREVIEW and PREVIEW_SIZE are the window's own; every other
    // command's button stays disabled until a handler is bound to it.
    static bool OwnCommand(int id);

    void Bind(int id, std::function<void()> handler);
    bool Bound(int id) const { return m_handlers.contains(id); }
    // Runs the bound handler, if any.
    void Run(int id) const;
    // Enables a command's button, but never the button of a command that has
    // no handler yet.
    void SetEnabled(int id, bool enabled);

  private:
    const std::map<int, QPushButton*>& m_buttons;
    std::map<int, std::function<void()>> m_handlers;
};

}  // namespace tofra
