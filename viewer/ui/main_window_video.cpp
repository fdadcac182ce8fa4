// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the helper video: the helpers' messages and the
// video area's guests, the path carrier, the time label, the captions and
// the moves after a detach.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/process/process.h"
#include "platform/x11/windows.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/native_text_label.h"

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

void MainWindow::ListenToHelpers() {
    x11::MessageDispatcher* dispatcher = m_messages.Dispatcher();
    if (dispatcher == nullptr) return;
    dispatcher->SetMessageHandler(IdOf(this),
                                  [this](const x11::Message& message) { RouteMessage(message); });
    // A helper's video in the video area survives the viewer's death.
    dispatcher->KeepGuestsOnExit(IdOf(m_controls.videoArea));
}

void MainWindow::VideoHost::Post(WindowId window, uint32_t number, uint32_t wParam,
                                 uint32_t lParam) {
    m_window.m_messages.Post(window, number, wParam, lParam);
}

void MainWindow::VideoHost::WatchHelperWindow(WindowId window) {
    x11::MessageDispatcher* dispatcher = m_window.m_messages.Dispatcher();
    if (dispatcher == nullptr) return;
    HelperVideo& video = m_window.m_helperVideo;
    const auto gone = [&video](WindowId destroyed) { video.OnHelperWindowGone(destroyed); };
    if (!dispatcher->WatchWindow(window, gone)) gone(window);
}

void MainWindow::VideoHost::StartHelperTimeout() {
    if (m_window.m_helperTimeout == nullptr) {
        m_window.m_helperTimeout = new QTimer(&m_window);
        m_window.m_helperTimeout->setSingleShot(true);
        MainWindow& owner = m_window;
        QObject::connect(m_window.m_helperTimeout, &QTimer::timeout, &m_window,
                         [&owner] { owner.m_helperVideo.OnHelperStartTimeout(); });
    }
    m_window.m_helperTimeout->start(HELPER_START_TIMEOUT_MS);
}

std::optional<std::string> MainWindow::VideoHost::StartHelper(const CommandLine& line) {
    const std::string& folder = m_window.m_context.exeDirectory;
    if (StartProgram(folder, line.program, line.tail)) return std::nullopt;
    if (folder.empty())
        return line.program + " を起動できません: the viewer's own folder is unknown";
    // posix_spawn does not say why; the usual reasons are these.
    const std::string path = folder + line.program;
    const int error = access(path.c_str(), X_OK) == 0 ? 0 : errno;
    return line.program + " を起動できません: " + path + ": " +
           (error != 0 ? std::strerror(error) : "cannot be started");
}

WindowId MainWindow::VideoHost::ViewerWindow() const { return IdOf(&m_window); }

WindowId MainWindow::VideoHost::VideoAreaWindow() const {
    return IdOf(m_window.m_controls.videoArea);
}

WindowId MainWindow::VideoHost::PathCarrierWindow() const {
    return m_window.m_pathCarrier->Window();
}

void MainWindow::VideoHost::SetPathCarrierText(const std::string& path) {
    m_window.m_pathCarrier->SetText(path);
}

bool MainWindow::VideoHost::ListUsable() const {
    return m_window.workerState == 0 && !m_window.List().Empty();
}

std::optional<ShownPicture> MainWindow::VideoHost::Shown() const {
    const ImageList& list = m_window.List();
    if (list.currentIndex < 0 || list.currentIndex >= list.Count()) return std::nullopt;
    const ImageEntry entry = list.EntryAt(list.currentIndex);
    return ShownPicture{std::string(entry.path), entry.videoPrefixLength};
}

void MainWindow::VideoHost::JumpToVideo(bool forward) {
    m_window.m_navigator.GroupJump(forward, true);
}

void MainWindow::VideoHost::RereadFolder() {
    // A worker holds the list (a helper's capture or the put-away can come
    // at any time): read again once it has given the list back.
    if (m_window.m_lists.WorkerRunning()) {
        m_window.m_rereadAfterWorker = true;
        return;
    }
    // The shown frame stays selected: it is the pending start file.
    m_window.List().startMode = 1;
    RebuildImageList(m_window.m_lists, m_window.m_context, m_window, m_window.m_relay);
}

void MainWindow::VideoHost::RedrawPicture() {
    // While a worker holds the list its end shows the picture.
    if (!m_window.PreviewOpen() || m_window.m_lists.WorkerRunning()) return;
    // Drawn as a picture newly shown: the buttons that depend on it too.
    m_window.m_videoButtonsState = -1;
    m_window.LoadAndShowCurrent();
}

void MainWindow::VideoHost::TogglePreviewSize() {
    // Its button is off while a worker holds the list, and the toggle would
    // show the picture of a list it does not have.
    if (m_window.m_lists.WorkerRunning()) return;
    m_window.RunCommand(CMD_PREVIEW_SIZE);
}

void MainWindow::VideoHost::SetVideoCaptions(bool video) {
    for (const Caption& caption : VIDEO_CAPTIONS) {
        m_window.m_controls.SetCaption(caption.id, video ? caption.video : caption.normal);
    }
}

void MainWindow::VideoHost::SetCommandEnabled(int id, bool enabled) {
    m_window.m_commands.SetEnabled(id, enabled);
    // Whether "再" and "動" fit the shown picture is worked out afresh with
    // the next one.
    if (id == CMD_PLAY || id == CMD_SOURCE_VIDEO) m_window.m_videoButtonsState = -1;
}

PixelRect MainWindow::VideoHost::PictureRect() const {
    const QRect rect = m_window.m_preview.PictureRect();
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

void MainWindow::VideoHost::SetPictureRect(const PixelRect& rect) {
    m_window.m_preview.SetPictureRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void MainWindow::VideoHost::PlaceVideoArea(const PixelRect& rect) {
    m_window.m_controls.videoArea->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

void MainWindow::VideoHost::ShowVideoArea(bool shown) {
    QLabel* timeLabel = m_window.m_controls.timeLabel;
    m_window.m_controls.videoArea->setVisible(shown);
    timeLabel->setVisible(shown);
    // Over the right end of the status line.
    if (shown) timeLabel->raise();
}

void MainWindow::VideoHost::SetTimeText(const std::string& text) {
    m_window.m_controls.timeLabel->setText(QString::fromStdString(text));
}

void MainWindow::VideoHost::ReportProblem(const std::string& text) { m_window.ReportProblem(text); }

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
    x11::MessageDispatcher* dispatcher = m_window.m_messages.Dispatcher();
    if (window == 0 || dispatcher == nullptr) return;
    // A helper told to detach shows its own window only once it has the
    // message; the window manager would place it anew then.
    x11::Connection& connection = *m_window.m_messages.Connection();
    dispatcher->WhenMapped(window, [&connection](WindowId mapped) {
        x11::MoveAndActivateTopLevel(connection, mapped, 0, 0);
    });
}

}  // namespace tofra
