// The viewer's main window: the folder tree with the viewer's controls, the
// preview of the current picture to its right, and the dispatch of every
// command, key and mouse input to the parts that carry them out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QDialog>
#include <QElapsedTimer>

#include "platform/qt/qt_connection.h"
#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"
#include "viewer/core/command_ids.h"
#include "viewer/core/helper_video.h"
#include "viewer/core/helper_video_host.h"
#include "viewer/core/image_list_host.h"
#include "viewer/core/list_navigator_host.h"
#include "viewer/core/navigator.h"
#include "viewer/jpeg/jpeg_loader.h"
#include "viewer/ui/folder_tree_ctrl.h"
#include "viewer/ui/window_timers.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tofra {

// The settings' stepping intervals, read at each timer start so that changed
// settings apply from the next start on.
struct StepIntervals {
    const int32_t& previewMs;
    const int32_t& fullScreenMs;
    const int32_t& fastStepMs;
};

// GUI thread only. Run with exec(); it ends when the user closes it (never
// while a worker thread still uses the image list).
class MainWindow : public QDialog, public FolderTreeOwner, public ImageListHost {
    Q_OBJECT
  public:
    MainWindow(std::string initialFolder, StepIntervals intervals, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The seam for the commands other parts carry out: binding a handler
    // makes its button usable; the button's enabled state then follows the
    // window's rules ("起" and "設" enabled at once, the others when pictures
    // are there). Until bound a command's button stays disabled.
    void BindCommand(int id, std::function<void()> handler);
    // Run at the start of every rebuild of the image list: the tables that
    // the similarity sort and the name search lay over the list.
    void BindDerivedTablesRelease(std::function<void()> release);
    // Runs a command as its button would; the focus returns to the tree.
    void RunCommand(int id);

    // Load and show the picture at currentIndex in the preview.
    void LoadAndShowCurrent();
    // Opens the full-screen view (maximise box, Home, start mode 2).
    void EnterFullScreen();

    bool PreviewOpen() const { return m_previewLeft != 0; }
    int DecodeScale() const { return m_decodeScale; }
    int workerState = 0;  // 0 idle, 1 a worker runs, 2 closing after it

    // FolderTreeOwner
    void OnNavigationAction(NavigationAction action) override;
    void OnOkCommand() override;
    void OnCancelCommand() override;
    bool HelperVideoShown() const override { return m_helperVideo.Shown(); }
    void ForwardKeyToHelper(uint32_t virtualKey) override;
    void OnHelperWheel(int delta) override;
    int ImageCount() const override;
    void OnAboutCommand() override;

    // ImageListHost and WorkerHost
    void ReleaseDerivedTables() override;
    void PrepareForWorker() override;
    void AfterFolderScan() override;
    void StepProgress() override;
    void SetProgressRange(int32_t maximum) override;
    void WorkerDone(uint32_t wParam, uint32_t lParam) override;

    // The title bar's boxes: minimise holds the current helper until the
    // window is restored; maximise asks the shown video for full screen, or
    // opens the full-screen view.
    void OnMinimized();
    void OnRestored();
    void OnMaximizeBox();

    // The video behind the shown frame, played by a helper.
    const HelperVideo& Video() const { return m_helperVideo; }
    // The window rectangle the preview's picture covered when last drawn.
    QRect PictureRect() const;
    bool TimerRunning() const { return m_navigator.TimerRunning(); }
    QString StatusLine() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override;
    void accept() override;

  private:
    class PreviewHost : public ListNavigatorHost {
      public:
        explicit PreviewHost(MainWindow& window) : m_window(window) {}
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

    // The X connection, and the helpers' messages and the video area's
    // guests taken from it.
    void ConnectToHelpers();

    void CreateControls();
    QPushButton* AddButton(int id, const QString& text);
    void LayOut();
    void SetCommandEnabled(int id, bool enabled);
    bool CommandBound(int id) const;
    void ReturnFocus();
    void SelectFolder(const QString& path);
    void OnFolderChanged(const QModelIndex& index);
    void OnFoldersInserted(const QModelIndex& parent);
    void DestroyHandler();
    void RequestClose();
    bool RequestWorkerStop();

    void OnEnd();
    void OnTogglePreview();
    void OnSubfolders();
    void OnPreviewSizeToggle();
    void OnSimilarityButton();
    void OpenPreview();
    void ClosePreview();
    void ShowEmptyList();
    void RunFullScreenView();
    QString StatusText() const;
    void UpdateStatus();

    std::string m_initialFolder;
    StepIntervals m_intervals;
    int m_previewLeft = 0;
    BgrPicture m_picture;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_previewScale = 4;
    int m_decodeScale = 4;
    bool m_fullScreenPending = false;
    bool m_sizedOnce = false;
    int m_videoButtonsState = 0;
    bool m_fileButtonsOff = false;
    bool m_closing = false;
    bool m_minimized = false;
    bool m_keepSelectionInView = true;
    QElapsedTimer m_lastMaximize;
    bool m_fullScreenOpen = false;

    PreviewHost m_previewHost{*this};
    WindowTimers m_timers{this};
    Navigator m_navigator;

    FolderTreeCtrl* m_tree = nullptr;
    QFileSystemModel* m_model = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_timeLabel = nullptr;
    QWidget* m_videoArea = nullptr;
    QWidget* m_pathCarrier = nullptr;
    // A note on what just failed; the status line shows it until the next
    // picture.
    QString m_statusNote;
    QProgressBar* m_progressBar = nullptr;
    QCheckBox* m_subfolders = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::map<int, std::function<void()>> m_commands;
    std::function<void()> m_releaseDerivedTables;
    std::unique_ptr<x11::Connection> m_x11;
    std::unique_ptr<x11::MessageDispatcher> m_dispatcher;
    std::unique_ptr<x11::QtMessagePump> m_pump;
    VideoHost m_videoHost{*this};
    HelperVideo m_helperVideo{m_videoHost};
};

}  // namespace tofra
