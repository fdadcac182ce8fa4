// SPDX-License-Identifier: GPL-3.0-or-later
// The player's window: Qt widgets and events, X windows of other programs,
// message boxes, the file dialog and the frame decoder, under the state
// machine.
#include "player/player_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <cstdlib>

#include "common/protocol.h"
#include "platform/media/media_detector.h"
#include "platform/media/video_window_events.h"
#include "platform/qt/qt_mouse_input.h"
#include "platform/qt/virtual_keys.h"
#include "platform/x11/messages.h"
#include "platform/x11/pointer_input.h"
#include "platform/x11/window_text.h"

namespace tofra {
namespace {

const QString TITLE = QStringLiteral("Tofra Player");

class DetectorDecoder final : public FrameDecoder {
  public:
    explicit DetectorDecoder(std::unique_ptr<media::MediaDetector> detector)
        : m_detector(std::move(detector)) {}
    std::optional<DibPicture> PictureAt(double seconds) override {
        DibPicture picture;
        picture.width = m_detector->Width();
        picture.height = m_detector->Height();
        picture.block.resize(m_detector->BitmapSize());
        if (!m_detector->GetBitmapBits(seconds, picture.block.data(), picture.block.size())) {
            return std::nullopt;
        }
        return picture;
    }

  private:
    std::unique_ptr<media::MediaDetector> m_detector;
};

}  // namespace

// The screen-covering window that holds the video in full-screen mode.
class PlayerWindow::FullScreenWindow final : public QWidget {
  public:
    explicit FullScreenWindow(PlayerWindow& owner)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_owner(owner) {
        setWindowTitle(TITLE);
        setAttribute(Qt::WA_NativeWindow);
        setPalette(QPalette(Qt::black));
        setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override { m_owner.keyPressEvent(event); }
    // Closing it from outside leaves full screen.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_owner.m_controller.OnKey(vk::ESCAPE);
    }

  private:
    PlayerWindow& m_owner;
};

PlayerWindow::PlayerWindow(x11::Connection& connection, const char* program,
                           std::unique_ptr<MpvPreparation> preparation)
    : HelperWindow(Qt::Window | Qt::WindowStaysOnTopHint, m_controller),
      m_connection(connection),
      m_dispatcher(connection),
      m_pump(m_dispatcher),
      m_graph(
          connection, static_cast<uint32_t>(winId()),
          [this] {
              QMetaObject::invokeMethod(
                  this, [this] { m_controller.OnGraphEvent(); }, Qt::QueuedConnection);
          },
          program),
      m_controller(m_graph, *this) {
    m_graph.TakePreparation(std::move(preparation));
    setWindowTitle(TITLE);
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    m_dispatcher.SetPointerHandler(m_graph.VideoWindow(), [this](const x11::PointerEvent& event) {
        OnContainerPointer(event);
    });
    m_dispatcher.SetMessageHandler(OwnWindow(), [this](const x11::Message& message) {
        m_controller.OnMessage(message.number, message.wParam, message.lParam);
    });
    connect(&m_timer, &QTimer::timeout, this, [this] { m_controller.OnTimer(); });
}

PlayerWindow::~PlayerWindow() {
    m_dispatcher.SetPointerHandler(m_graph.VideoWindow(), {});
    m_dispatcher.SetMessageHandler(OwnWindow(), {});
    m_graph.Close();
}

void PlayerWindow::Start(const std::string& mediaPath, double startSeconds, uint32_t viewerWindow,
                         uint32_t hostWindow, bool embedded) {
    m_viewerWindow = viewerWindow;
    m_hostWindow = hostWindow;
    m_controller.Start(mediaPath, startSeconds, viewerWindow, hostWindow, embedded);
    // No helper outlives its partner.
    if (viewerWindow != 0 &&
        !m_dispatcher.WatchWindow(viewerWindow, [this](x11::WindowId) { End(); })) {
        QMetaObject::invokeMethod(
            this, [this] { End(); }, Qt::QueuedConnection);
        return;
    }
    if (hostWindow != 0) {
        m_dispatcher.WatchWindow(
            hostWindow, [this](x11::WindowId) { End(); },
            [this](x11::WindowId, int, int) { m_controller.OnHostResized(); });
    }
    QMetaObject::invokeMethod(
        this, [this] { m_controller.OnOpenCommand(); }, Qt::QueuedConnection);
}

void PlayerWindow::End() {
    if (m_ended) return;
    m_ended = true;
    m_controller.OnDestroy();
    m_connection.Sync();  // the viewer must hear of our end before we hang up
    m_timer.stop();
    if (!m_graph.VideoWindowExists()) {
        // The host was destroyed with our container in it. Tearing mpv down now
        // would touch its dead window, and Xlib would end the process with an
        // error; the process ends at once instead, the viewer already told.
        std::_Exit(0);
    }
    m_graph.Close();
    m_fullScreen.reset();
    hide();
    QCoreApplication::quit();
}

void PlayerWindow::Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) {
    x11::PostMessage(m_connection, window, message, wParam, lParam);
}

void PlayerWindow::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, TITLE, QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool PlayerWindow::Ask(const std::string& text) {
    QMessageBox box(QMessageBox::Question, TITLE, QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, isVisible() ? this : nullptr);
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Yes;
}

void PlayerWindow::ShowAbout() {
    QMessageBox::about(isVisible() ? this : nullptr, QStringLiteral("Tofra Playerバージョン情報"),
                       QStringLiteral("Tofra Player " TOFRA_VERSION));
}

std::optional<std::string> PlayerWindow::ChooseFile() {
    // Qt separates patterns with blanks; "*.avi;" would match nothing.
    QFileDialog dialog(
        this, QStringLiteral("Open Media File..."),
        m_chosenBefore ? QString() : QStringLiteral("/"),
        QStringLiteral("Video Files (*.avi *.qt *.mov *.mpg *.mpeg *.m1v *.asf *.wmv "
                       "*.wma);;All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    m_chosenBefore = true;
    return dialog.selectedFiles().front().toStdString();
}

uint32_t PlayerWindow::OwnWindow() const { return static_cast<uint32_t>(winId()); }

void PlayerWindow::ShowOwnWindow() {
    show();
    raise();
    activateWindow();
}

void PlayerWindow::HideOwnWindow() { hide(); }

void PlayerWindow::FocusOwnWindow() {
    if (!isVisible()) return;
    activateWindow();
    setFocus();
}

void PlayerWindow::SetOwnClientSize(int width, int height) {
    resize(width, height);
    show();
}

VideoSize PlayerWindow::OwnClientSize() const { return {width(), height()}; }

void PlayerWindow::SetCaption(const std::string& text) {
    setWindowTitle(QString::fromStdString(text));
}

void PlayerWindow::DestroyOwnWindow() { End(); }

std::optional<VideoSize> PlayerWindow::ClientSizeOf(uint32_t window) {
    return WindowClientSize(m_connection, window);
}

std::optional<std::string> PlayerWindow::WindowText(uint32_t window) {
    return x11::WindowText(m_connection, window);
}

uint32_t PlayerWindow::EnterFullScreen() {
    m_fullScreen = std::make_unique<FullScreenWindow>(*this);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) m_fullScreen->setGeometry(screen->geometry());
    m_fullScreen->showFullScreen();
    m_fullScreen->activateWindow();
    m_fullScreen->setFocus();
    return static_cast<uint32_t>(m_fullScreen->winId());
}

VideoSize PlayerWindow::FullScreenSize() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {1, 1};
    return {screen->geometry().width(), screen->geometry().height()};
}

void PlayerWindow::LeaveFullScreen() { m_fullScreen.reset(); }

void PlayerWindow::StartTimer() { m_timer.start(200); }

bool PlayerWindow::ShiftHeld() const {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void PlayerWindow::Later(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

std::unique_ptr<FrameDecoder> PlayerWindow::OpenDecoder(const std::string& path) {
    std::unique_ptr<media::MediaDetector> detector = media::MediaDetector::Open(path);
    if (!detector || !detector->HasVideo() || detector->BitmapSize() == 0) return nullptr;
    return std::make_unique<DetectorDecoder>(std::move(detector));
}

void PlayerWindow::OnContainerPointer(const x11::PointerEvent& event) {
    x11::FeedPointer(event, m_controller);
}

}  // namespace tofra
