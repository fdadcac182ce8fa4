// The start-up every Tofra Qt program shares: the platform plugin, the
// display check, the numeric locale, the Japanese font substitutions and
// Qt's own Japanese texts.
#pragma once

#include <QApplication>
#include <memory>

namespace tofra {

// Creates the application object after the process is prepared for it:
// Qt::AA_DontCreateNativeWidgetSiblings set; QT_QPA_PLATFORM kept when it is
// "xcb" or "offscreen" and set to "xcb" otherwise; the X display checked
// (unless offscreen) so that Qt never aborts on a missing one. Then LC_NUMERIC
// is set back to "C" and the old face names "ＭＳ ゴシック", "ＭＳ 明朝" and
// "ＭＳ Ｐゴシック" are mapped to IPAGothic, IPAMincho and IPAPGothic, and
// Qt's Japanese translation is installed, so that the standard buttons (Yes,
// No, OK, Cancel) speak the programs' language; without it, one line on
// stderr says so.
// Without a display: one line on stderr naming `programName`, nullptr
// returned, and the caller ends with exit code 1. `argc` and `argv` must
// outlive the application (pass main's). GUI thread only, once per process.
std::unique_ptr<QApplication> StartQtApplication(int& argc, char** argv, const char* programName);

}  // namespace tofra
