// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's main window: the folder tree with the viewer's controls and
// the preview to its right. It routes: each command, key, mouse input,
// worker report and posted message goes to the part that carries it out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>

class QMimeData;

#include "platform/x11/messages.h"
#include "viewer/core/helper_video.h"
#include "viewer/core/helper_video_host.h"
#include "viewer/core/image_list_host.h"
#include "viewer/core/list_navigator_host.h"
#include "viewer/core/navigator.h"
#include "viewer/core/viewer_context.h"
#include "viewer/core/worker_hand_over.h"
#include "viewer/ui/command_registry.h"
#include "viewer/ui/folder_tree_ctrl.h"
#include "viewer/ui/main_controls.h"
#include "viewer/ui/preview_pane.h"
#include "viewer/ui/title_bar_boxes.h"
#include "viewer/ui/viewer_messages.h"
#include "viewer/ui/window_timers.h"
#include "viewer/ui/worker_relay.h"

class QTimer;

namespace tofra {
class FullScreenView;
class NativeTextLabel;
}  // namespace tofra

namespace tofra {

// What the window starts with besides the context.
struct MainWindowStart {
    // The folder the tree selects first; the current folder when empty.
    std::string initialFolder;
    // The tree shows the folders below this one.
    QString treeRoot = QStringLiteral("/");
};

// GUI thread only. Run with exec(); it ends when the user closes it (never
// while a worker holds the image list). `context` must outlive the window.
class MainWindow : public QDialog, public FolderTreeOwner, public ImageListHost {
    Q_OBJECT
  public:
    // `list` carries the start file (startMode, currentImagePath), if any.
    MainWindow(ViewerContext& context, ImageList list, MainWindowStart start,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The seam for the commands other parts carry out: binding a handler
    // makes its button usable; the button's enabled state then follows the
    // window's rules ("起" and "設" enabled at once, the others when pictures
    // are there). Until bound a command's button stays disabled.
    void BindCommand(int id, std::function<void()> handler);
    // Runs a command as its button would; the focus returns to the tree.
    void RunCommand(int id);

    // Load and show the picture at currentIndex in the preview.
    void LoadAndShowCurrent();
    // Opens the full-screen view (maximise box, Home, start mode 2).
    void EnterFullScreen();

    ViewerContext& Context() { return m_context; }
    // The image list and the worker that may borrow it.
    WorkerHandOver& Lists() { return m_lists; }
    // The list; precondition: no worker holds it (WorkerState() == 0).
    ImageList& List() { return m_lists.List(); }
    // The worker side of the hand-over, for commands that start a worker.
    FolderScanHost& Worker() { return m_relay; }
    // The one X connection and message dispatcher of the viewer.
    ViewerMessages& Messages() { return m_messages; }
    // The video behind the shown frame, played by a helper. Every message a
    // helper posts to this window goes to it; messages to other windows (a
    // sampling dialog's) go to the handlers those windows register with
    // Messages().Dispatcher().
    const HelperVideo& Video() const { return m_helperVideo; }

    bool PreviewOpen() const { return m_preview.Open(); }
    int DecodeScale() const { return m_preview.DecodeScale(); }
    // 0 idle, 1 a worker runs, 2 closing after it.
    int WorkerState() const { return workerState; }
    bool TimerRunning() const { return m_navigator.TimerRunning(); }
    // The interval the running step timer took when it started (0: none).
    int TimerIntervalMs() const { return m_timers.IntervalOf(m_navigator.TimerId()); }
    QString StatusLine() const;
    // Puts a notice into the status line until the next picture is shown.
    void SayInStatusLine(const QString& text);
    // A close asked from outside (SIGTERM at log-out): the dialogs and the
    // full-screen view above the window are cancelled, then it closes as its
    // close box would have it.
    void CloseOnRequest();
    // The window rectangle the preview's picture covered when last drawn.
    QRect PictureRect() const { return m_preview.PictureRect(); }

    // FolderTreeOwner
    void OnNavigationAction(NavigationAction action) override;
    void OnOkCommand() override;
    void OnCancelCommand() override;
    bool HelperVideoShown() const override { return m_helperVideo.Shown(); }
    void ForwardKeyToHelper(uint32_t virtualKey) override;
    void OnHelperWheel(int delta) override;
    int ImageCount() const override;
    void OnAboutCommand() override;

    // ImageListHost
    void PrepareForWorker() override;
    void PrepareForFolderScan() override;
    void AfterFolderScan() override;
    void ShowWhileListing(const std::string& path) override;

    // The title bar's boxes: minimise holds the current helper until the
    // window is restored; maximise asks the shown video for full screen, or
    // opens the full-screen view.
    void OnMinimized();
    void OnRestored();
    void OnMaximizeBox();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A folder or a picture dropped on the window opens as if chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override;
    void accept() override;

  private:
    class PreviewHost : public ListNavigatorHost {
      public:
        PreviewHost(MainWindow& window, WorkerHandOver& lists, const ViewerContext& context)
            : ListNavigatorHost(lists, context, StepView::PREVIEW), m_window(window) {}
        void ShowCurrent() override;

      private:
        MainWindow& m_window;
    };

    // The window's side of the helper video (main_window_video.cpp).
    class VideoHost : public HelperVideoHost {
      public:
        explicit VideoHost(MainWindow& window) : m_window(window) {}
        void Post(WindowId window, uint32_t number, uint32_t wParam, uint32_t lParam) override;
        void WatchHelperWindow(WindowId window) override;
        void StartHelperTimeout() override;
        std::optional<std::string> StartHelper(const CommandLine& line) override;
        WindowId ViewerWindow() const override;
        WindowId VideoAreaWindow() const override;
        WindowId PathCarrierWindow() const override;
        void SetPathCarrierText(const std::string& path) override;
        bool ListUsable() const override;
        std::optional<ShownPicture> Shown() const override;
        void JumpToVideo(bool forward) override;
        void RereadFolder() override;
        void RedrawPicture() override;
        void TogglePreviewSize() override;
        void SetVideoCaptions(bool video) override;
        void SetCommandEnabled(int id, bool enabled) override;
        PixelRect PictureRect() const override;
        void SetPictureRect(const PixelRect& rect) override;
        void PlaceVideoArea(const PixelRect& rect) override;
        void ShowVideoArea(bool shown) override;
        void SetTimeText(const std::string& text) override;
        void ReportProblem(const std::string& text) override;
        void FocusViewer() override;
        void MoveViewerToBottomRight() override;
        void MoveToTopLeftAndRaise(WindowId window) override;

      private:
        MainWindow& m_window;
    };

    void ConnectControls();
    // The one local folder or picture file that `dropped` names, when the
    // window can take it now.
    std::optional<QString> DroppedPath(const QMimeData* dropped) const;
    void OpenDropped(const QString& path);
    void UpdateMinimumSize();
    // The helpers' messages to this window and the video area's guests, once
    // the window has its X id.
    void ListenToHelpers();
    void LayOut();
    void ReturnFocus();
    // Selects `path` (bytes) in the tree, or the nearest folder that holds
    // it. A path the tree cannot show (not valid UTF-8) stays current as it
    // is, is said so, and is read when the preview is open.
    void SelectFolder(const std::string& path);
    // One line for a failure the user should know of: stderr, and the status
    // line until the next picture is shown.
    void ReportProblem(const std::string& text);
    void OnFolderChanged(const QModelIndex& index);
    void OnFoldersInserted(const QModelIndex& parent);
    // Scrolls the tree to its current row, unfolding the rows above it.
    void ScrollToSelection();
    void RouteMessage(const x11::Message& message);
    void DestroyHandler();
    void RequestClose();
    bool RequestWorkerStop();
    void OnWorkerDone(WorkerDone done);
    void StepProgress();
    void SetProgressRange(int32_t maximum);
    void OnListGrown(int32_t listed);
    // While the subfolder scan runs: the count so far and the picture shown.
    void UpdateListingStatus();

    void OnEnd();
    void OnTogglePreview();
    void OnSubfolders();
    void OnPreviewSizeToggle();
    void OnSimilarityButton();
    void OpenPreview();
    void ClosePreview();
    void ShowEmptyList();
    // "ファイルが存在しません！" over the window.
    void SayNoPictures();
    void RunFullScreenView();
    void UpdateStatus();
    // "再" and "動" for the picture shown: on for a frame, off otherwise.
    void SetVideoButtons(bool frame);

    ViewerContext& m_context;
    std::string m_initialFolder;
    int workerState = 0;
    bool m_fullScreenPending = false;
    bool m_sizedOnce = false;
    int m_videoButtonsState = 0;
    bool m_fileButtonsOff = false;
    bool m_closing = false;
    bool m_keepSelectionInView = true;
    bool m_listening = false;
    // Until the window has been painted once (see paintEvent).
    bool m_firstPaintPending = true;
    // A note on what just failed; the status line shows it until the next
    // picture.
    QString m_statusNote;
    // The helper video asked for a re-read while a worker held the list.
    bool m_rereadAfterWorker = false;
    // While the subfolder scan holds the list: the pictures listed so far,
    // and the picture shown meanwhile (the one current when the list is
    // back; empty while none is known).
    int32_t m_listedSoFar = 0;
    std::string m_listingPicture;

    MainControls m_controls;
    CommandRegistry m_commands{m_controls.buttons};
    PreviewPane m_preview;
    TitleBarBoxes m_titleBar;
    ViewerMessages m_messages;

    // The hand-over comes after the relay and so goes first: a worker still
    // running is stopped and joined while the relay it reports to is there.
    WorkerRelay m_relay;
    WorkerHandOver m_lists;
    PreviewHost m_previewHost{*this, m_lists, m_context};
    WindowTimers m_timers{this};
    Navigator m_navigator{m_previewHost, m_timers};
    VideoHost m_videoHost{*this};
    QTimer* m_helperTimeout = nullptr;
    // Hidden; its window text carries a new video's path to the helper.
    NativeTextLabel* m_pathCarrier = nullptr;
    // The full-screen view while it runs (one at a time).
    FullScreenView* m_fullScreenView = nullptr;
    HelperVideo m_helperVideo{m_videoHost};
};

}  // namespace tofra
