// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: their identifiers, the handlers bound to them
// and the buttons that run them.
#pragma once

#include <functional>
#include <map>

#include "viewer/core/command_ids.h"

class QPushButton;

namespace tofra {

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
