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

#include "platform/x11/connection.h"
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

// Command identifiers of the main window's controls.
inline constexpr int CMD_OK = 1;
inline constexpr int CMD_CANCEL = 2;
inline constexpr int CMD_END = 9099;              // "終"
inline constexpr int CMD_SETTINGS = 9100;         // "設"
inline constexpr int CMD_PREVIEW = 9101;          // "≫" / "≪"
inline constexpr int CMD_PLAY = 9102;             // "再"
inline constexpr int CMD_SUBFOLDERS = 9103;       // "サブフォルダ"
inline constexpr int CMD_STARTUP_PROGRAM = 9104;  // "起"
inline constexpr int CMD_SIMILARITY = 9105;       // "類"; "中" stops a worker
inline constexpr int CMD_DELETE = 9106;           // "削"
inline constexpr int CMD_PREVIEW_SIZE = 9107;     // "拡" / "縮"
inline constexpr int CMD_NAME_SEARCH = 9108;      // "検"
inline constexpr int CMD_SAMPLING = 9109;         // "サ"
inline constexpr int CMD_SOURCE_VIDEO = 9110;     // "動"

// The helper video's hold on the picture area.
enum VideoDisplayStateValue { VIDEO_NONE = 0, VIDEO_SHOWN = 1, VIDEO_PUT_AWAY = 2 };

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
    // Wheel turns over the tree while the helper's video is shown.
    void BindHelperWheel(std::function<void(int delta)> handler);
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
    bool HelperVideoShown() const override { return VideoDisplayState == VIDEO_SHOWN; }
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

    // The video helpers' state, kept by the player launching; window ids are
    // X window ids, 0 = none.
    int VideoDisplayState = VIDEO_NONE;
    uint32_t keyTarget = 0;  // where keys typed over the shown video go
    uint32_t currentHelperWindow = 0;
    uint32_t playerWindow = 0;
    uint32_t bexmoWindow = 0;
    bool helperStarting = false;  // no closing while a helper is being started
    bool holdForMinimize = false;
    bool fullScreenWanted = false;

    // The window rectangle the preview's picture covered when last drawn.
    QRect pictureRect;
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
    // Posts (number, wParam, 0) to a helper's window when it is known.
    void PostToHelper(uint32_t window, uint32_t number, uint32_t wParam);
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
    QProgressBar* m_progressBar = nullptr;
    QCheckBox* m_subfolders = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::map<int, std::function<void()>> m_commands;
    std::function<void(int)> m_helperWheel;
    std::function<void()> m_releaseDerivedTables;
    std::unique_ptr<x11::Connection> m_x11;
};

}  // namespace tofra
