// SPDX-License-Identifier: GPL-3.0-or-later
// Binding and enabling the main window's commands.
#include "viewer/ui/command_registry.h"

#include <QPushButton>

namespace tofra {

bool CommandRegistry::OwnCommand(int id) {
    return id == CMD_END || id == CMD_PREVIEW || id == CMD_PREVIEW_SIZE;
}

void CommandRegistry::Bind(int id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
}

void CommandRegistry::Run(int id) const {
    const auto it = m_handlers.find(id);
    if (it != m_handlers.end()) it->second();
}

void CommandRegistry::SetEnabled(int id, bool enabled) {
    const auto it = m_buttons.find(id);
    if (it == m_buttons.end()) return;
    it->second->setEnabled(enabled && (OwnCommand(id) || Bound(id)));
}

}  // namespace tofra
