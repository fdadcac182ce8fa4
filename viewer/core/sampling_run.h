// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling dialog's run: drives `sampling` and `bexmo` through a list of
// videos with the sampling messages, knows the run states and what the
// dialog shows. Widget-free; the dialog is its host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "viewer/core/sampling_list.h"

namespace tofra {

// Seconds. The dialog shows them with "%.2f".
struct SamplingTimes {
    double start = 0.0;
    double interval = 10.0;
    double end = 99999.0;

    bool operator==(const SamplingTimes&) const = default;
};

// The times typed into the three edits: each read as "%lf" from its first 15
// characters, an edit that does not parse keeping its value in `previous`.
// nullopt unless start >= 0, interval > 0 and end >= 0.
std::optional<SamplingTimes> ReadSamplingTimes(std::string_view start, std::string_view interval,
                                               std::string_view end, const SamplingTimes& previous);

// "%d.%02d" of a position in hundredths.
std::string FormatSamplingPosition(uint32_t hundredths);

// The helper's command line for videos of `kind`: sampling with the times in
// seconds, bexmo with them in hundredths; both end with the dialog window.
CommandLine SamplingCommandLineFor(SamplingKind kind, const SamplingTimes& times,
                                   WindowId dialogWindow);

// The dialog's windows that the helpers see.
struct SamplingWindows {
    WindowId dialog = 0;           // receives the helpers' messages
    WindowId pathDisplay = 0;      // 1008: its text is the current path, " " the stop
    WindowId positionDisplay = 0;  // 1010
};

// What the run needs of its dialog and the platform. All calls come on the
// dialog's thread, from inside SamplingRun's methods.
class SamplingRunHost {
  public:
    virtual ~SamplingRunHost() = default;
    // Starts exeDirectory + line.program with line.tail; false when it cannot
    // be started.
    virtual bool StartHelper(const CommandLine& line) = 0;
    // The full path of a helper program, for the message that it cannot start.
    virtual std::string HelperPath(const std::string& program) = 0;
    virtual void Post(WindowId target, uint32_t number, uint32_t wParam, uint32_t lParam) = 0;
    // 1008's text, read by the helper: set before any message that names it.
    virtual void ShowPath(const std::string& text) = 0;
    virtual void ShowCounter(const std::string& text) = 0;   // 1009
    virtual void ShowPosition(const std::string& text) = 0;  // 1010
    // true: the OK button reads "中止", file and cancel are disabled, and a
    // run starts now (frames written from now on count as written by it).
    // false: "開始", both enabled.
    virtual void ShowRunning(bool running) = 0;
    // The whole list's progress in thousandths and the frames written so far.
    virtual void ShowProgress(int permille, int framesWritten) = 0;
    virtual void MoveToCorner() = 0;
    virtual void ShowInvalidTimes() = 0;
    virtual void ShowStartFailure(const std::string& programPath) = 0;
    enum class FrameFile { ABSENT, FROM_BEFORE, FROM_THIS_RUN };
    // Whether the frame file exists, and if so whether it was written since
    // the last ShowRunning(true).
    virtual FrameFile FrameFileState(const std::string& framePath) = 0;
    // Ends the dialog: accepted (OK) or rejected (Cancel).
    virtual void Close(bool ok) = 0;
};

class SamplingRun {
  public:
    SamplingRun(SamplingRunHost& host, SamplingWindows windows, SamplingTimes times);

    // A new list (ignored while a run is under way): shows its first path and
    // "1/<count>", or empty displays for an empty list.
    void SetList(SamplingList list);
    const SamplingList& List() const { return m_list; }

    // The length of the list's video `index` in seconds, when the media layer
    // could tell it: the bar then advances within that video.
    void SetVideoLength(std::size_t index, double seconds);
    // What SetVideoLength told of video `index`, if anything.
    std::optional<double> VideoLength(std::size_t index) const {
        return index < m_lengths.size() ? m_lengths[index] : std::nullopt;
    }

    // The OK button: starts a run with the edits' texts, or stops the run.
    void OnStartStop(std::string_view start, std::string_view interval, std::string_view end);
    // The cancel button, the close box or Escape: tells any helper still
    // running to stop and quit, then closes (OK when work was started).
    void OnCancel();
    // A message posted to the dialog window.
    void OnMessage(uint32_t number, uint32_t wParam, uint32_t lParam);

    // A helper was launched and its ready has not come, or a run is on.
    bool Busy() const { return m_launching || m_state != State::IDLE; }
    const SamplingTimes& Times() const { return m_times; }

  private:
    enum class State { IDLE, RUNNING, FINISHING, SWITCHING };

    bool Launch(SamplingKind kind);
    void Start(std::string_view start, std::string_view interval, std::string_view end);
    void Stop();
    void BackToIdle();
    void ShowEntry();
    void CountWrittenFrames(std::size_t video, bool videoDone);
    void ShowBar(double withinVideo);
    double WithinVideo(uint32_t hundredths) const;

    void OnReady(WindowId helper);
    void OnProgress(uint32_t hundredths);
    void OnVideoDone();
    void OnHelperEnded();

    SamplingRunHost& m_host;
    const SamplingWindows m_windows;
    SamplingTimes m_times;
    SamplingList m_list;
    std::vector<std::optional<double>> m_lengths;  // seconds, per entry
    std::size_t m_index = 0;
    State m_state = State::IDLE;
    bool m_launching = false;  // launched, the ready not yet come (the state stays IDLE)
    bool m_workStarted = false;
    WindowId m_helper = 0;
    SamplingKind m_helperKind = SamplingKind::ORDINARY;

    // The messages have no sender: what helpers that were told to go (or
    // stopped) still owe is counted, so that it is not taken for the current
    // helper's.
    int m_readiesToRefuse = 0;     // launches stopped before their ready
    int m_quitsOwed = 0;           // ends of helpers no longer current
    WindowId m_stoppedHelper = 0;  // stopped mid-video; its done is still to come
    SamplingKind m_stoppedKind = SamplingKind::ORDINARY;

    // Instants of the current video whose frame file was not there yet when
    // last looked at: the sampler writes frames on threads of its own, so a
    // frame may land after the next instant's progress (but before the done).
    std::vector<uint32_t> m_uncounted;
    std::optional<uint32_t> m_lastInstant;  // of the current video
    int m_framesWritten = 0;
};

}  // namespace tofra
