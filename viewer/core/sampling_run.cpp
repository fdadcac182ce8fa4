// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling run's states and messages.
#include "viewer/core/sampling_run.h"

#include <algorithm>
#include <utility>

#include "common/frame_names.h"
#include "common/protocol.h"

namespace tofra {

namespace {

// The old dialog read each edit into a 16-byte buffer.
constexpr std::size_t EDIT_CHARACTERS = 15;

void ReadTime(std::string_view text, double& value) {
    text = text.substr(0, EDIT_CHARACTERS);
    if (const std::optional<double> read = ScanDouble(text)) {
        value = *read;
    }
}

std::string Counter(std::size_t number, std::size_t count) {
    return std::to_string(number) + "/" + std::to_string(count);
}

}  // namespace

std::optional<SamplingTimes> ReadSamplingTimes(std::string_view start, std::string_view interval,
                                               std::string_view end,
                                               const SamplingTimes& previous) {
    SamplingTimes times = previous;
    ReadTime(start, times.start);
    ReadTime(interval, times.interval);
    ReadTime(end, times.end);
    if (!(times.start >= 0.0 && times.interval > 0.0 && times.end >= 0.0)) {
        return std::nullopt;
    }
    return times;
}

std::string FormatSamplingPosition(uint32_t hundredths) {
    const uint32_t rest = hundredths % 100;
    return std::to_string(hundredths / 100) + (rest < 10 ? ".0" : ".") + std::to_string(rest);
}

CommandLine SamplingCommandLineFor(SamplingKind kind, const SamplingTimes& times,
                                   WindowId dialogWindow) {
    return kind == SamplingKind::REAL_MEDIA
               ? BuildBexmoSamplingCommandLine(times.start, times.interval, times.end, dialogWindow)
               : BuildSamplingCommandLine(times.start, times.interval, times.end, dialogWindow);
}

SamplingRun::SamplingRun(SamplingRunHost& host, SamplingWindows windows, SamplingTimes times)
    : m_host(host), m_windows(windows), m_times(times) {}

void SamplingRun::SetList(SamplingList list) {
    if (Busy()) {
        return;
    }
    m_list = std::move(list);
    m_lengths.assign(m_list.size(), std::nullopt);
    m_index = 0;
    if (m_list.empty()) {
        m_host.ShowPath("");
        m_host.ShowCounter("");
        return;
    }
    ShowEntry();
}

void SamplingRun::SetVideoLength(std::size_t index, double seconds) {
    if (index < m_lengths.size()) {
        m_lengths[index] = seconds;
    }
}

void SamplingRun::OnStartStop(std::string_view start, std::string_view interval,
                              std::string_view end) {
    if (Busy()) {
        Stop();
    } else {
        Start(start, interval, end);
    }
}

void SamplingRun::Start(std::string_view start, std::string_view interval, std::string_view end) {
    if (m_list.empty()) {
        return;
    }
    const std::optional<SamplingTimes> times = ReadSamplingTimes(start, interval, end, m_times);
    if (!times) {
        m_host.ShowInvalidTimes();
        return;
    }
    m_times = *times;
    // Every run goes through the whole list: frames on disk are skipped
    // cheaply, so a run after a stop fills exactly the gaps.
    m_index = 0;
    m_framesWritten = 0;
    m_uncounted.clear();
    m_lastInstant.reset();
    ShowEntry();
    m_host.ShowRunning(true);
    ShowBar(0.0);
    if (!Launch(m_list.front().kind)) {
        m_host.ShowRunning(false);
        return;
    }
    m_launching = true;
}

bool SamplingRun::Launch(SamplingKind kind) {
    if (kind == SamplingKind::REAL_MEDIA) {
        m_host.MoveToCorner();
    }
    const CommandLine line = SamplingCommandLineFor(kind, m_times, m_windows.dialog);
    if (!m_host.StartHelper(line)) {
        m_host.ShowStartFailure(m_host.HelperPath(line.program));
        return false;
    }
    m_helperKind = kind;
    return true;
}

void SamplingRun::Stop() {
    switch (m_state) {
        case State::IDLE:  // launched, not ready yet
            ++m_readiesToRefuse;
            break;
        case State::RUNNING:
            // bexmo ends itself on the stop mark; sampling ends only the
            // video and is told to quit when its done comes.
            m_stoppedHelper = m_helper;
            m_stoppedKind = m_helperKind;
            ++m_quitsOwed;
            break;
        case State::SWITCHING:  // the old helper's end is owed already
            ++m_readiesToRefuse;
            break;
        case State::FINISHING:  // told to quit already
            ++m_quitsOwed;
            break;
    }
    BackToIdle();
}

void SamplingRun::BackToIdle() {
    m_state = State::IDLE;
    m_launching = false;
    m_helper = 0;
    m_host.ShowPath(" ");
    m_host.ShowRunning(false);
}

void SamplingRun::OnCancel() {
    if (Busy() || m_stoppedHelper != 0) {
        m_host.ShowPath(" ");
    }
    if (m_helper != 0) {
        m_host.Post(m_helper, WM_SAMPLER_QUIT, 0, 0);
    }
    if (m_stoppedHelper != 0) {
        m_host.Post(m_stoppedHelper, WM_SAMPLER_QUIT, 0, 0);
    }
    // A helper launched but not ready yet sees the dialog window go and ends.
    m_helper = 0;
    m_stoppedHelper = 0;
    m_launching = false;
    m_state = State::IDLE;
    m_host.Close(m_workStarted);
}

void SamplingRun::OnMessage(uint32_t number, uint32_t wParam, uint32_t /*lParam*/) {
    switch (number) {
        case WM_SAMPLER_READY:
            OnReady(wParam);
            break;
        case WM_SAMPLE_PROGRESS:
            OnProgress(wParam);
            break;
        case WM_SAMPLE_VIDEO_DONE:
            OnVideoDone();
            break;
        case WM_SAMPLER_QUIT:
            OnHelperEnded();
            break;
        default:
            break;
    }
}

void SamplingRun::OnReady(WindowId helper) {
    if (m_readiesToRefuse > 0) {
        --m_readiesToRefuse;
        m_host.Post(helper, WM_SAMPLER_QUIT, 0, 0);
        ++m_quitsOwed;
        return;
    }
    const bool awaited = m_state == State::SWITCHING || (m_state == State::IDLE && m_launching);
    if (!awaited) {
        return;
    }
    m_state = State::RUNNING;
    m_launching = false;
    m_helper = helper;
    m_workStarted = true;
    m_host.Post(helper, WM_SAMPLE_VIDEO, m_windows.pathDisplay, 0);
}

void SamplingRun::OnProgress(uint32_t hundredths) {
    m_host.ShowPosition(FormatSamplingPosition(hundredths));
    if (m_state != State::RUNNING || m_stoppedHelper != 0) {
        return;
    }
    CountWrittenFrames(m_index, false);
    // Instants closer than a hundredth share one frame file.
    if (m_lastInstant != hundredths) {
        m_uncounted.push_back(hundredths);
    }
    m_lastInstant = hundredths;
    ShowBar(WithinVideo(hundredths));
}

void SamplingRun::OnVideoDone() {
    if (m_stoppedHelper != 0) {
        m_host.Post(m_stoppedHelper, WM_SAMPLER_QUIT, 0, 0);
        m_stoppedHelper = 0;
        return;
    }
    if (m_state != State::RUNNING) {
        return;
    }
    const std::size_t finished = m_index++;
    const bool sameHelper = m_index < m_list.size() && m_list[m_index].kind == m_helperKind;
    // The helper waits for its next video: it has it before the displays
    // are brought up to date.
    if (sameHelper) {
        m_host.ShowPath(m_list[m_index].path);
        m_host.Post(m_helper, WM_SAMPLE_VIDEO, m_windows.pathDisplay, m_windows.positionDisplay);
    }
    CountWrittenFrames(finished, true);
    m_lastInstant.reset();
    ShowBar(0.0);
    if (m_index == m_list.size()) {
        m_state = State::FINISHING;
        m_host.Post(m_helper, WM_SAMPLER_QUIT, 0, 0);
        return;
    }
    if (sameHelper) {
        m_host.ShowCounter(Counter(m_index + 1, m_list.size()));
        return;
    }
    ShowEntry();
    const SamplingKind kind = m_list[m_index].kind;
    // A chosen list may go back from RealMedia to ordinary videos: the next
    // helper is the one of the next entry's kind.
    m_host.Post(m_helper, WM_SAMPLER_QUIT, 0, 0);
    ++m_quitsOwed;
    m_helper = 0;
    m_state = State::SWITCHING;
    if (!Launch(kind)) {
        BackToIdle();
    }
}

void SamplingRun::OnHelperEnded() {
    if (m_quitsOwed > 0) {
        --m_quitsOwed;
        if (m_stoppedHelper != 0 && m_stoppedKind == SamplingKind::REAL_MEDIA) {
            m_stoppedHelper = 0;  // it ended on the stop mark, without a done
        }
        return;
    }
    switch (m_state) {
        case State::RUNNING:
            BackToIdle();
            break;
        case State::FINISHING:
            m_state = State::IDLE;
            m_helper = 0;
            m_host.Close(true);
            break;
        case State::IDLE:
        case State::SWITCHING:
            break;
    }
}

void SamplingRun::ShowEntry() {
    m_host.ShowPath(m_list[m_index].path);
    m_host.ShowCounter(Counter(m_index + 1, m_list.size()));
}

void SamplingRun::CountWrittenFrames(std::size_t video, bool videoDone) {
    std::erase_if(m_uncounted, [&](uint32_t instant) {
        const auto state = m_host.FrameFileState(
            FrameFileNameOf(m_list[video].path, static_cast<Hundredths>(instant)));
        if (state == SamplingRunHost::FrameFile::FROM_THIS_RUN) {
            ++m_framesWritten;
        }
        return videoDone || state != SamplingRunHost::FrameFile::ABSENT;
    });
}

double SamplingRun::WithinVideo(uint32_t hundredths) const {
    const std::optional<double>& length = m_lengths[m_index];
    if (!length) {
        return 0.0;
    }
    const double span = std::min(m_times.end, *length) - m_times.start;
    if (span <= 0.0) {
        return 0.0;
    }
    return std::clamp((hundredths / 100.0 - m_times.start) / span, 0.0, 1.0);
}

void SamplingRun::ShowBar(double withinVideo) {
    const double done = m_list.empty() ? 0.0
                                       : (static_cast<double>(m_index) + withinVideo) /
                                             static_cast<double>(m_list.size());
    m_host.ShowProgress(static_cast<int>(done * 1000.0), m_framesWritten);
}

}  // namespace tofra
