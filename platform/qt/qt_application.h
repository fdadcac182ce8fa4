// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up every Tofra Qt program shares: Qt's own command-line options,
// the platform plugin, the display check, the numeric locale, the Japanese
// font substitutions and Qt's own Japanese texts.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

namespace tofra {

// The options of Qt's own that a person may type before a program's
// arguments: "-display NAME" names the X display, as DISPLAY does;
// "-platform NAME" is dropped, since the platform follows QT_QPA_PLATFORM
// alone. Qt itself never sees the command line.
struct QtOptions {
    std::string display;  // empty: $DISPLAY
};

// Takes those options (each with its value) from the front of argv, before
// the program reads its own arguments from what is left; argv[0] stays.
// Never touches X.
QtOptions TakeQtOptions(int& argc, char** argv);

// Creates the application object after the process is prepared for it: the
// display of `options` made $DISPLAY; Qt::AA_DontCreateNativeWidgetSiblings
// set; QT_QPA_PLATFORM kept when it is "xcb" or "offscreen" and set to "xcb"
// otherwise; the X display checked (unless offscreen) so that Qt never
// aborts on a missing one. Qt is handed only `programName` as its command
// line, so no path given by the user is taken for one of Qt's options. Then
// LC_NUMERIC is set back to "C" and the old face names "ＭＳ ゴシック",
// "ＭＳ 明朝" and "ＭＳ Ｐゴシック" are mapped to IPAGothic, IPAMincho and
// IPAPGothic; Qt's Japanese translation is installed, so that the standard
// buttons (Yes, No, OK, Cancel) speak the programs' language (without it, one
// line on stderr says so). Without a display: one line on stderr naming
// `programName`, nullptr returned, and the caller ends with exit code 1. GUI
// thread only, once per process.
std::unique_ptr<QApplication> StartQtApplication(const QtOptions& options, const char* programName);

// StartQtApplication for a helper (player, bexmo): its windows are of the X
// class `windowClass`, and it ends when its own window is destroyed, never
// because the last visible window (a message box while embedded) closed.
std::unique_ptr<QApplication> StartHelperApplication(const QtOptions& options,
                                                     const char* programName,
                                                     const QString& windowClass);

}  // namespace tofra
