// SPDX-License-Identifier: GPL-3.0-or-later
// bexmo: plays a RealMedia video from a position, in its own window or inside
// the viewer's, and cuts frames out of RealMedia videos for the sampling
// dialog.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "bexmo/bexmo_dlg.h"
#include "common/command_line.h"
#include "common/program_face.h"
#include "platform/media/media_detector.h"
#include "platform/process/process.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_connection.h"

namespace {

// The name its messages begin with.
constexpr char PROGRAM[] = "bexmo";

constexpr char USAGE[] =
    "usage: bexmo [VIDEO [POSITION VIEWER HOST EMBED]]\n"
    "       bexmo START INTERVAL END DIALOG\n"
    "Plays the RealMedia file VIDEO from POSITION (hundredths of a second) and\n"
    "saves the frame on screen as a frame file beside it (key S). Without VIDEO\n"
    "it asks for a file. VIEWER and HOST are the viewer's windows (hexadecimal)\n"
    "and EMBED 1 draws the video inside HOST. The second form is the sampling\n"
    "dialog's: frames from START to END every INTERVAL (hundredths) of the\n"
    "videos DIALOG names. The viewer passes these.\n";

}  // namespace

int main(int argc, char** argv) {
    const tofra::QtOptions qtOptions = tofra::TakeQtOptions(argc, argv);
    if (const auto answered = tofra::AnswerStandardOptions(PROGRAM, argc, argv, USAGE)) {
        return *answered;
    }
    // Options are answered above, so what remains is the tail.
    const std::string tail = tofra::CommandLineTail(argc, argv).value_or(std::string());
    tofra::BexmoCommand command = tofra::ParseBexmoCommandLine(tail);
    command.mediaPath = tofra::AbsoluteMediaPath(command.mediaPath);

    std::unique_ptr<QApplication> application =
        tofra::StartHelperApplication(qtOptions, PROGRAM, QStringLiteral("Bexmo"));
    if (!application) return 1;
    std::unique_ptr<tofra::x11::Connection> connection = tofra::x11::QtConnection();
    if (!connection) {
        std::fprintf(stderr, "%s: no X11 connection\n", PROGRAM);
        return 1;
    }
    tofra::media::QuietMediaLibraryLog();
    tofra::CBexmoDlg dialog(*connection, command.mode == tofra::BexmoMode::SAMPLING, PROGRAM);
    dialog.Start(command);
    return application->exec();
}
