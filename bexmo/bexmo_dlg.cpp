// SPDX-License-Identifier: GPL-3.0-or-later
// bexmo's dialog: Qt widgets and events, X windows of other programs,
// message boxes and the file chooser, under the state machine.
#include "bexmo/bexmo_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>

#include "platform/media/video_window_events.h"
#include "platform/qt/qt_mouse_input.h"
#include "platform/qt/virtual_keys.h"
#include "platform/x11/messages.h"
#include "platform/x11/pointer_input.h"
#include "platform/x11/window_text.h"

namespace tofra {
namespace {

constexpr int TIMER_PERIOD_MS = 200;

Qt::WindowFlags FlagsFor(bool sampling) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowStaysOnTopHint;
    if (sampling) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return flags;
}

}  // namespace

CBexmoDlg::CBexmoDlg(x11::Connection& connection, bool sampling, const char* program)
    : HelperWindow(FlagsFor(sampling), m_controller),
      m_connection(connection),
      m_dispatcher(connection),
      m_pump(m_dispatcher),
      m_control(
          connection, static_cast<uint32_t>(winId()),
          [this] {
              QMetaObject::invokeMethod(
                  this, [this] { m_control.DrainEvents(); }, Qt::QueuedConnection);
          },
          program),
      m_controller(m_control, *this),
      m_fixed(sampling) {
    setWindowTitle(QString::fromUtf8(BEXMO_TITLE));
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(201, 148);  // the template's 134 × 91 dialog units
    const auto onMessage = [this](const x11::Message& message) {
        m_controller.OnMessage(message.number, message.wParam, message.lParam);
    };
    // The viewer sends its keys to the image window, the rest to the dialog.
    m_dispatcher.SetMessageHandler(OwnWindow(), onMessage);
    m_dispatcher.SetMessageHandler(m_control.ImageWindow(), onMessage);
    m_dispatcher.SetPointerHandler(m_control.ImageWindow(), [this](const x11::PointerEvent& event) {
        x11::FeedPointer(event, m_controller);
    });
    connect(&m_seekTimer, &QTimer::timeout, this, [this] { m_controller.OnSeekTimer(); });
    connect(&m_positionTimer, &QTimer::timeout, this, [this] { m_control.Tick(); });
    m_positionTimer.start(TIMER_PERIOD_MS);
}

CBexmoDlg::~CBexmoDlg() {
    m_dispatcher.SetPointerHandler(m_control.ImageWindow(), {});
    m_dispatcher.SetMessageHandler(m_control.ImageWindow(), {});
    m_dispatcher.SetMessageHandler(OwnWindow(), {});
    m_control.Close();
}

void CBexmoDlg::Start(const BexmoCommand& command) {
    // No helper outlives its partner.
    if (command.viewerWindow != 0 &&
        !m_dispatcher.WatchWindow(command.viewerWindow, [this](x11::WindowId) { End(); })) {
        QMetaObject::invokeMethod(
            this, [this] { End(); }, Qt::QueuedConnection);
        return;
    }
    if (command.mode == BexmoMode::EMBEDDED && command.hostWindow != 0) {
        m_dispatcher.WatchWindow(
            command.hostWindow, [this](x11::WindowId) { End(); },
            [this](x11::WindowId, int, int) { m_controller.OnHostResized(); });
    }
    QMetaObject::invokeMethod(
        this, [this, command] { m_controller.Start(command); }, Qt::QueuedConnection);
}

void CBexmoDlg::End() {
    if (m_ended) return;
    m_ended = true;
    m_controller.OnDestroy();
    m_connection.Sync();  // the partner must hear of our end before we hang up
    m_seekTimer.stop();
    m_positionTimer.stop();
    if (!m_control.ImageWindowExists()) {
        // The host was destroyed with the image window in it. Tearing mpv down
        // now would touch its dead window, and Xlib would end the process with
        // an error; the process ends at once instead, the partner told.
        std::_Exit(0);
    }
    // mpv's window goes before any window it lies in.
    m_control.Close();
    // A box still open would keep its own event loop running.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
            dialog->done(0);
        }
    }
    hide();
    QCoreApplication::quit();
}

void CBexmoDlg::Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) {
    x11::PostMessage(m_connection, window, message, wParam, lParam);
}

void CBexmoDlg::Later(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void CBexmoDlg::ShowStop(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(BEXMO_TITLE),
                    QString::fromStdString(text), QMessageBox::Ok, isVisible() ? this : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool CBexmoDlg::Ask(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tofra Bexmo"),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                    isVisible() ? this : nullptr);
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Yes;
}

void CBexmoDlg::ShowAbout() {
    QMessageBox::about(isVisible() ? this : nullptr, QStringLiteral("Bexmo のﾊﾞｰｼﾞｮﾝ情報"),
                       QStringLiteral("Bexmo " TOFRA_VERSION));
}

std::optional<std::string> CBexmoDlg::ChooseFile() {
    // Qt separates patterns with blanks; "*.ram;" would match nothing.
    QFileDialog dialog(nullptr, QStringLiteral("動画ファイル入力"), QString(),
                       QStringLiteral("Video Files(*.ram *.rm);;All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

uint32_t CBexmoDlg::OwnWindow() const { return static_cast<uint32_t>(winId()); }

void CBexmoDlg::ShowDialog() {
    show();
    raise();
}

void CBexmoDlg::HideDialog() { hide(); }

void CBexmoDlg::SizeDialog(int width, int height, bool toCorner, bool show) {
    if (m_fixed) {
        setFixedSize(width, height);
    } else {
        resize(width, height);
    }
    if (toCorner) move(0, 0);
    if (show) ShowDialog();
}

void CBexmoDlg::SetCaption(const std::string& text) {
    setWindowTitle(QString::fromStdString(text));
}

void CBexmoDlg::CloseDialog() {
    QMetaObject::invokeMethod(
        this, [this] { End(); }, Qt::QueuedConnection);
}

std::optional<VideoSize> CBexmoDlg::ClientSizeOf(uint32_t window) {
    return WindowClientSize(m_connection, window);
}

std::optional<std::string> CBexmoDlg::WindowText(uint32_t window) {
    return x11::WindowText(m_connection, window);
}

VideoSize CBexmoDlg::EnterFullScreen() {
    m_normalGeometry = geometry();
    setCursor(Qt::BlankCursor);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (m_fixed) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (screen) setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
    if (!screen) return {width(), height()};
    return {screen->geometry().width(), screen->geometry().height()};
}

void CBexmoDlg::LeaveFullScreen() {
    unsetCursor();
    // Also the first step of embedding from the own window, never full screen.
    if (!isFullScreen()) return;
    showNormal();
    if (m_normalGeometry.isValid()) setGeometry(m_normalGeometry);
}

void CBexmoDlg::StartSeekTimer() { m_seekTimer.start(TIMER_PERIOD_MS); }

void CBexmoDlg::StopSeekTimer() { m_seekTimer.stop(); }

bool CBexmoDlg::ShiftHeld() const {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void CBexmoDlg::FocusImageWindow() {
    if (!isVisible()) return;
    activateWindow();
    setFocus();
}

}  // namespace tofra
