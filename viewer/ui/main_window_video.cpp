// The main window's side of the helper video: its X connection to the
// helpers, the video area, the path carrier, the time label and the moves.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/process/process.h"
#include "platform/x11/messages.h"
#include "platform/x11/window_text.h"
#include "platform/x11/windows.h"
#include "viewer/core/image_list.h"
#include "viewer/core/viewer_state.h"
#include "viewer/ui/main_window.h"

namespace tofra {

namespace {

struct Caption {
    int id;
    const char* normal;
    const char* video;
};
constexpr Caption VIDEO_CAPTIONS[] = {
    {CMD_PLAY, "再", "停"},
    {CMD_DELETE, "削", "分"},
    {CMD_SIMILARITY, "類", "Ｍ"},
    {CMD_NAME_SEARCH, "検", "Ｓ"},
};

// Lifted above the desktop's bottom edge when the viewer makes way.
constexpr int BOTTOM_RIGHT_LIFT = 24;

WindowId IdOf(const QWidget* widget) { return static_cast<WindowId>(widget->winId()); }

}  // namespace

void MainWindow::ConnectToHelpers() {
    m_x11 = x11::QtConnection();
    if (!m_x11) return;
    m_dispatcher = std::make_unique<x11::MessageDispatcher>(*m_x11);
    m_pump = std::make_unique<x11::QtMessagePump>(*m_dispatcher);
    m_dispatcher->SetMessageHandler(IdOf(this), [this](const x11::Message& message) {
        m_helperVideo.OnMessage(message.number, message.wParam, message.lParam);
    });
    // A helper's video in the video area survives the viewer's death.
    m_dispatcher->KeepGuestsOnExit(IdOf(m_videoArea));
    IdOf(m_pathCarrier);
}

void MainWindow::VideoHost::Post(WindowId window, uint32_t number, uint32_t wParam,
                                 uint32_t lParam) {
    if (window == 0 || !m_window.m_x11) return;
    x11::PostMessage(*m_window.m_x11, window, number, wParam, lParam);
}

void MainWindow::VideoHost::WatchHelperWindow(WindowId window) {
    if (!m_window.m_dispatcher) return;
    MainWindow& owner = m_window;
    const auto gone = [&owner](WindowId destroyed) {
        owner.m_helperVideo.OnHelperWindowGone(destroyed);
    };
    if (!m_window.m_dispatcher->WatchWindow(window, gone)) gone(window);
}

std::optional<std::string> MainWindow::VideoHost::StartHelper(const CommandLine& line) {
    if (StartProgram(exeDirectory, line.program, line.tail)) return std::nullopt;
    if (exeDirectory.empty()) {
        return line.program + " を起動できません: the viewer's own folder is unknown";
    }
    // posix_spawn does not say why; the usual reasons are these.
    const std::string path = exeDirectory + line.program;
    const int error = access(path.c_str(), X_OK) == 0 ? 0 : errno;
    return line.program + " を起動できません: " + path + ": " +
           (error != 0 ? std::strerror(error) : "cannot be started");
}

WindowId MainWindow::VideoHost::ViewerWindow() const { return IdOf(&m_window); }

WindowId MainWindow::VideoHost::VideoAreaWindow() const { return IdOf(m_window.m_videoArea); }

WindowId MainWindow::VideoHost::PathCarrierWindow() const { return IdOf(m_window.m_pathCarrier); }

void MainWindow::VideoHost::SetPathCarrierText(const std::string& path) {
    if (m_window.m_x11) x11::SetWindowText(*m_window.m_x11, PathCarrierWindow(), path);
}

bool MainWindow::VideoHost::ListUsable() const {
    return m_window.workerState == 0 && imageTable.Count() > 0;
}

std::optional<ShownPicture> MainWindow::VideoHost::Shown() const {
    if (currentIndex < 0 || currentIndex >= imageTable.Count()) return std::nullopt;
    const ImageEntry entry = EntryAt(currentIndex);
    return ShownPicture{std::string(entry.path), entry.videoPrefixLength};
}

void MainWindow::VideoHost::JumpToVideo(bool forward) {
    m_window.m_navigator.GroupJump(forward, true);
}

void MainWindow::VideoHost::RereadFolder() {
    startMode = 1;
    RebuildImageList(m_window);
}

void MainWindow::VideoHost::RedrawPicture() {
    if (!m_window.PreviewOpen()) return;
    // Drawn as a picture newly shown: the buttons that depend on it too.
    m_window.m_videoButtonsState = -1;
    m_window.LoadAndShowCurrent();
}

void MainWindow::VideoHost::TogglePreviewSize() { m_window.RunCommand(CMD_PREVIEW_SIZE); }

void MainWindow::VideoHost::SetVideoCaptions(bool video) {
    for (const Caption& caption : VIDEO_CAPTIONS) {
        m_window.m_buttons.at(caption.id)
            ->setText(QString::fromUtf8(video ? caption.video : caption.normal));
    }
}

void MainWindow::VideoHost::SetCommandEnabled(int id, bool enabled) {
    m_window.SetCommandEnabled(id, enabled);
    // Whether "再" and "動" fit the shown picture is worked out afresh with
    // the next one.
    if (id == CMD_PLAY || id == CMD_SOURCE_VIDEO) m_window.m_videoButtonsState = -1;
}

void MainWindow::VideoHost::PlaceVideoArea(const PixelRect& rect) {
    m_window.m_videoArea->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

void MainWindow::VideoHost::ShowVideoArea(bool shown) {
    m_window.m_videoArea->setVisible(shown);
    m_window.m_timeLabel->setVisible(shown);
    if (shown) m_window.m_timeLabel->raise();
}

void MainWindow::VideoHost::SetTimeText(const std::string& text) {
    m_window.m_timeLabel->setText(QString::fromStdString(text));
}

void MainWindow::VideoHost::ReportProblem(const std::string& text) {
    std::fprintf(stderr, "tofra: %s\n", text.c_str());
    m_window.m_statusNote = QString::fromStdString(text);
    m_window.UpdateStatus();
}

void MainWindow::VideoHost::FocusViewer() { m_window.ReturnFocus(); }

void MainWindow::VideoHost::MoveViewerToBottomRight() {
    const QScreen* screen = m_window.screen();
    if (screen == nullptr) return;
    const QRect desktop = screen->geometry();
    const QRect frame = m_window.frameGeometry();
    m_window.move(desktop.x() + desktop.width() - frame.width(),
                  desktop.y() + desktop.height() - BOTTOM_RIGHT_LIFT - frame.height());
}

void MainWindow::VideoHost::MoveToTopLeftAndRaise(WindowId window) {
    if (window == 0 || !m_window.m_dispatcher) return;
    // A helper told to detach shows its own window only once it has the
    // message; the window manager would place it anew then.
    x11::Connection& connection = *m_window.m_x11;
    m_window.m_dispatcher->WhenMapped(window, [&connection](WindowId mapped) {
        x11::MoveAndActivateTopLevel(connection, mapped, 0, 0);
    });
}

}  // namespace tofra
