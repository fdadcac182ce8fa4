// SPDX-License-Identifier: GPL-3.0-or-later
// The video sampling dialog "動画サンプリング": the list of videos, the three
// times, and a run over the list driven through `sampling` and `bexmo`.
#pragma once

#include <QDialog>
#include <ctime>
#include <memory>
#include <string>

#include "platform/x11/connection.h"
#include "platform/x11/message_dispatcher.h"
#include "viewer/core/sampling_run.h"
#include "viewer/core/viewer_context.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QLabel;

namespace tofra {

class NativeTextLabel;
class VideoLengthProbe;
class ViewerMessages;

struct SamplingDialogSetup {
    std::string currentFolder;  // scanned at opening; the chooser starts there
    bool subfolders = false;    // FLAG_SUBFOLDERS: scan the whole tree
    std::string exeDirectory;   // where the helpers are, with a trailing "/"
    SamplingTimes times;        // shown at opening
};

// Object names of the controls for tests: "start" (1), "cancel" (2), "file"
// (1006), "startTime" (1004), "interval" (1005), "endTime" (1007), "path"
// (1008), "counter" (1009), "position" (1010), "progress", "frames".
class CVideoSamplingDlg : public QDialog, private SamplingRunHost {
    Q_OBJECT

  public:
    // `connection` is Qt's own and `dispatcher` is fed from it; both outlive
    // the dialog. Builds the list at once. Ends with Accepted when work was
    // started or the list was completed.
    CVideoSamplingDlg(const SamplingDialogSetup& setup, x11::Connection& connection,
                      x11::MessageDispatcher& dispatcher, QWidget* parent = nullptr);
    ~CVideoSamplingDlg() override;

    // The times of the last run started (the opening ones when none was).
    const SamplingTimes& Times() const { return m_run.Times(); }
    const SamplingRun& Run() const { return m_run; }

    // Escape and the close box: as the cancel button, also while running.
    void reject() override;

  private:
    void OnStartStop();
    void OnChooseFiles();
    void SetList(SamplingList list);

    bool StartHelper(const CommandLine& line) override;
    std::string HelperPath(const std::string& program) override;
    void Post(WindowId target, uint32_t number, uint32_t wParam, uint32_t lParam) override;
    void ShowPath(const std::string& text) override;
    void ShowCounter(const std::string& text) override;
    void ShowPosition(const std::string& text) override;
    void ShowRunning(bool running) override;
    void ShowProgress(int permille, int framesWritten) override;
    void MoveToCorner() override;
    void ShowInvalidTimes() override;
    void ShowStartFailure(const std::string& programPath) override;
    FrameFile FrameFileState(const std::string& framePath) override;
    void Close(bool ok) override;

    const SamplingDialogSetup m_setup;
    x11::Connection& m_connection;
    x11::MessageDispatcher& m_dispatcher;

    QPushButton* m_start;
    QPushButton* m_cancel;
    QPushButton* m_file;
    QLineEdit* m_startTime;
    QLineEdit* m_interval;
    QLineEdit* m_endTime;
    NativeTextLabel* m_path;
    QLabel* m_counter;
    NativeTextLabel* m_position;
    QProgressBar* m_progress;
    QLabel* m_frames;

    SamplingRun m_run;
    x11::WindowId m_window = 0;
    timespec m_runStart{};
    unsigned m_listGeneration = 0;
    std::unique_ptr<VideoLengthProbe> m_lengths;  // last: stops before the widgets go
};

// Command "サ": the dialog, modal over `window`, on the context's current
// folder (its tree with FLAG_SUBFOLDERS), helpers from its exeDirectory and
// its three sampling times, which take the times of a run that was started.
// True when the dialog ended with OK: the picture list is to be read again.
// Without an X connection (offscreen) nothing opens; stderr says why.
bool OnVideoSampling(QWidget* window, ViewerContext& context, ViewerMessages& messages);

}  // namespace tofra
