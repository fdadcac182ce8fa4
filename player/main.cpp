// SPDX-License-Identifier: GPL-3.0-or-later
// player: plays a video from a position, in its own window or inside the
// viewer's, and saves the frame on screen as a frame file.
#include <QApplication>
#include <QMessageBox>

#include "common/command_line.h"
#include "common/program_face.h"
#include "platform/media/media_detector.h"
#include "platform/process/process.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_connection.h"
#include "player/player_controller.h"
#include "player/player_window.h"

namespace {

// The name its messages begin with.
constexpr char PROGRAM[] = "player";

constexpr char USAGE[] =
    "usage: player [VIDEO [POSITION VIEWER HOST EMBED]]\n"
    "Plays VIDEO from POSITION (hundredths of a second) and saves the frame on\n"
    "screen as a frame file beside it (key S). Without VIDEO it asks for a file.\n"
    "VIEWER and HOST are the viewer's windows (hexadecimal) and EMBED 1 draws the\n"
    "video inside HOST; the viewer passes them.\n";

}  // namespace

int main(int argc, char** argv) {
    const tofra::QtOptions qtOptions = tofra::TakeQtOptions(argc, argv);
    if (const auto answered = tofra::AnswerStandardOptions(PROGRAM, argc, argv, USAGE)) {
        return *answered;
    }
    // Options are answered above, so what remains is the tail.
    const std::string tail = tofra::CommandLineTail(argc, argv).value_or(std::string());
    tofra::PlayerCommand command = tofra::ParsePlayerCommandLine(tail);
    command.mediaPath = tofra::AbsoluteMediaPath(command.mediaPath);
    tofra::media::QuietMediaLibraryLog();
    // mpv's set-up and the guess at the video's clock go on while the toolkit
    // starts; mpv is created before the toolkit sets the user's locale.
    std::unique_ptr<tofra::MpvPreparation> preparation =
        command.mediaPath.empty() ? nullptr : tofra::MpvPreparation::Start(command.mediaPath);

    std::unique_ptr<QApplication> application =
        tofra::StartHelperApplication(qtOptions, PROGRAM, QStringLiteral("Player"));
    if (!application) return 1;
    std::unique_ptr<tofra::x11::Connection> connection = tofra::x11::QtConnection();
    if (!connection) {
        QMessageBox::warning(nullptr, QStringLiteral("Tofra Player"),
                             QString::fromUtf8(tofra::START_ERROR_TEXT));
        return 1;
    }
    tofra::PlayerWindow window(*connection, PROGRAM, std::move(preparation));
    window.Start(command.mediaPath, command.startSeconds, command.viewerWindow, command.hostWindow,
                 command.embedded);
    return application->exec();
}
