// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/helper_messages.h"

#include "common/protocol.h"

namespace tofra {

bool HandleHelperMessage(const BoxGate::Message& message, HelperCommands& commands) {
    switch (message.number) {
        case WM_HELPER_NAVIGATE:
            commands.Navigate(message.wParam, message.lParam);
            return true;
        case WM_HELPER_RUNSTATE:
            commands.ChangeRunState(message.wParam == 0   ? RunStateRequest::CLOSE
                                    : message.wParam == 1 ? RunStateRequest::PAUSE
                                                          : RunStateRequest::RESUME);
            return true;
        case WM_HELPER_STOP:
            commands.StopPlayback();
            return true;
        case WM_HELPER_DISPLAY:
            commands.Display(message.wParam, message.lParam);
            return true;
        case WM_HELPER_CAPTURE:
            commands.CaptureFrame();
            return true;
        case WM_HELPER_MUTE:
            commands.ToggleMute();
            return true;
        case WM_KEYDOWN:
            commands.OnKey(message.wParam);
            return true;
        default:
            return false;
    }
}

}  // namespace tofra
