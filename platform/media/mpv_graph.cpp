// SPDX-License-Identifier: GPL-3.0-or-later
// libmpv behind the playback graph interface, and the xcb container window
// that mpv draws into (mpv's own window is a child of it).
#include "platform/media/mpv_graph.h"

#include <mpv/client.h>
#include <xcb/xcb.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "common/joinable_thread.h"
#include "common/regular_file.h"
#include "platform/media/media_detector.h"
#include "platform/media/video_window_events.h"
#include "platform/x11/windows.h"

namespace tofra {
namespace {

// How long rendering a file may take before it counts as rejected.
constexpr double OPEN_TIMEOUT_SECONDS = 10.0;

bool HasExtension(xcb_connection_t* conn, const char* name) {
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        conn, xcb_query_extension(conn, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const bool present = reply && reply->present;
    free(reply);
    return present;
}

// A server without a direct-rendering extension (Xvfb, a remote display)
// offers only software OpenGL, which mpv's GPU output refuses after a costly
// probe: x11 is taken at once there.
bool OffersDirectRendering(xcb_connection_t* conn) {
    return HasExtension(conn, "DRI3") || HasExtension(conn, "DRI2") || HasExtension(conn, "NV-GLX");
}

// mpv's exact seek shows the first picture that starts at or after its
// target less this allowance.
constexpr double MPV_EXACT_SEEK_ALLOWANCE = 0.005;

const mpv_node* MapEntry(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP) return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (std::strcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
    }
    return nullptr;
}

int64_t MapInt(const mpv_node& map, const char* key, int64_t fallback) {
    const mpv_node* value = MapEntry(map, key);
    return value && value->format == MPV_FORMAT_INT64 ? value->u.int64 : fallback;
}

bool MapFlag(const mpv_node& map, const char* key) {
    const mpv_node* value = MapEntry(map, key);
    return value && value->format == MPV_FORMAT_FLAG && value->u.flag != 0;
}

std::string MapString(const mpv_node& map, const char* key) {
    const mpv_node* value = MapEntry(map, key);
    return value && value->format == MPV_FORMAT_STRING ? value->u.string : "";
}

// The time on mpv's clock to seek to for the picture shown at `seconds` on
// the system's clock, whose time 0 lies at `videoStart` on mpv's: the one
// place positions are converted.
std::string MpvClockTime(double seconds, double videoStart, double frameDuration) {
    double target = std::max(0.0, seconds);
    if (frameDuration > MPV_EXACT_SEEK_ALLOWANCE) {
        // mpv would show the first picture from the target on; aiming one
        // frame earlier, just past its allowance, shows the one that is shown
        // at the position, as the detector decodes it.
        target += MPV_EXACT_SEEK_ALLOWANCE + 0.001 - frameDuration;
    }
    // Never before the first picture: some demuxers seek from there to the end.
    target = std::max(target, 0.0);
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", target + videoStart);
    return text;
}

struct NodeGuard {
    mpv_node* node;
    ~NodeGuard() { mpv_free_node_contents(node); }
};

// What every mpv of the player is set up with; the window and the video
// output come with the file.
void SetCommonOptions(mpv_handle* mpv) {
    const char* const options[][2] = {
        {"keep-open", "yes"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"input-cursor", "no"},
        {"osc", "no"},
        {"hwdec", "no"},
        {"pause", "yes"},
        {"idle", "yes"},
        {"audio-display", "no"},
        {"audio-fallback-to-null", "yes"},
        // The sound servers themselves, without mpv's later SDL fallback: SDL
        // only reaches the same servers, and its audio start leaks when none
        // is there.
        {"ao", "pipewire,pulse,alsa,jack"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"load-unsafe-playlists", "no"},
        {"hr-seek", "yes"},
        // Positions in the container's own timestamps, which the media
        // detector's time 0 is given in; mpv's own rebasing would count from
        // the earliest stream instead (audio that starts before the video).
        {"rebase-start-time", "no"},
        // Exact steps in MPEG program streams: their demuxer seeks land late
        // and their open groups of pictures lose the frames before a keyframe;
        // seeking in mpv's own packet cache, from a little earlier, does not.
        {"cache", "yes"},
        {"hr-seek-demuxer-offset", "0.5"},
        // Sized for stepping, not for streaming from a network: a local file
        // needs little read ahead, and the cache behind the picture keeps the
        // last groups of pictures for the steps back. mpv's own sizes (150 MiB
        // ahead, the whole file) tripled the player's memory.
        {"cache-secs", "10"},
        {"demuxer-max-bytes", "32MiB"},
        {"demuxer-max-back-bytes", "32MiB"},
        {"terminal", "no"},
    };
    for (const auto& option : options) mpv_set_option_string(mpv, option[0], option[1]);
    // OpenGL only: probing Vulkan as well finds nothing OpenGL does not, and
    // leaves more of the unloaded drivers' memory behind when it fails.
    mpv_set_option_string(mpv, "gpu-api", "opengl");
}

}  // namespace

std::unique_ptr<MpvPreparation> MpvPreparation::Start(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return nullptr;
    auto preparation = std::unique_ptr<MpvPreparation>(new MpvPreparation);
    MpvPreparation* self = preparation.get();
    self->m_path = absolute.string();
    self->m_guessing =
        JoinableThread::Start([self] { self->m_guess = media::GuessVideoClock(self->m_path); });
    if (!self->m_guessing) self->m_guess = media::GuessVideoClock(self->m_path);
    self->m_mpv = mpv_create();
    if (self->m_mpv) {
        SetCommonOptions(self->m_mpv);
        self->m_setUp = JoinableThread::Start(
            [self] { self->m_initialized = mpv_initialize(self->m_mpv) >= 0; });
        if (!self->m_setUp) self->m_initialized = mpv_initialize(self->m_mpv) >= 0;
    }
    return preparation;
}

void MpvPreparation::OpenDetector() {
    if (m_detecting) return;
    m_detecting = true;
    // One decoding thread: the detector decodes a picture or two, and each
    // frame thread costs memory and start-up.
    m_detection = JoinableThread::Start(
        [this] { m_detector = media::MediaDetector::Open(m_path, nullptr, 1); });
    if (!m_detection) m_detector = media::MediaDetector::Open(m_path, nullptr, 1);
}

MpvPreparation::~MpvPreparation() {
    m_setUp.reset();
    m_guessing.reset();
    m_detection.reset();
    if (m_mpv) mpv_terminate_destroy(m_mpv);
}

mpv_handle* MpvPreparation::TakeMpv() {
    m_setUp.reset();
    if (m_mpv && !m_initialized) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
    return std::exchange(m_mpv, nullptr);
}

std::optional<media::VideoClockGuess> MpvPreparation::TakeGuess() {
    m_guessing.reset();
    return std::exchange(m_guess, std::nullopt);
}

std::unique_ptr<media::MediaDetector> MpvPreparation::TakeDetector() {
    OpenDetector();
    m_detection.reset();
    return std::move(m_detector);
}

MpvGraph::MpvGraph(x11::Connection& connection, uint32_t parent, std::function<void()> queueDrain,
                   std::string program)
    : m_connection(connection), m_queueDrain(std::move(queueDrain)), m_program(std::move(program)) {
    xcb_connection_t* conn = connection.Raw();
    if (!OffersDirectRendering(conn)) m_videoOutput = "x11";
    m_container = x11::CreateContainerWindow(connection, parent, 0, 0, 1, 1);
    // mpv takes any map of its parent for a map of its own window: shown
    // before mpv has mapped that, the container would stay empty.
    m_drawing = x11::CreateDrawingWindow(connection, m_container, 1, 1);
    // Hidden until the video is shown.
    SetVisible(false);
}

MpvGraph::~MpvGraph() {
    Close();
    x11::DestroyWindow(m_connection, m_container);
}

void MpvGraph::OnWakeup(void* self) {
    auto* graph = static_cast<MpvGraph*>(self);
    if (!graph->m_drainQueued.exchange(true)) graph->m_queueDrain();
}

bool MpvGraph::Open(const std::string& path, double startSeconds,
                    const std::function<void()>& showVideo) {
    Close();
    // Only regular files: mpv would also take URLs, directories, devices and
    // pipes, which a path from another program must never turn into. mpv
    // reads the descriptor that was checked, so nothing can be swapped in.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return false;
    m_file = OpenRegularFile(absolute.string());
    if (!m_file) return false;
    const std::string file = absolute.string();

    // The media detector (the origin of the clock, the frame rate, the length
    // and whether the file positions by time) opens beside mpv's start-up
    // and the load, which starts on the clock the container's header
    // suggests; the detector's clock then decides. All three were begun at
    // the program's start for its first file.
    std::unique_ptr<MpvPreparation> preparation = m_preparation && m_preparation->Path() == file
                                                      ? std::move(m_preparation)
                                                      : MpvPreparation::Start(file);
    m_preparation.reset();
    if (!preparation) {
        Close();
        return false;
    }
    preparation->OpenDetector();
    std::unique_ptr<media::MediaDetector> detector;
    // The file's first picture is where the clock starts, unless the
    // detector finds none.
    const auto positionsByTime = [&detector] {
        return detector && detector->HasVideo() && detector->Seekable();
    };
    const bool started = StartMpv(preparation->TakeMpv());
    const std::optional<media::VideoClockGuess> guess = preparation->TakeGuess();
    // Nothing to start on: the detector's clock is waited for.
    if (!guess) detector = preparation->TakeDetector();

    // Loaded at the start position, so the first picture mpv shows is the
    // one there. Where mpv's seeks land late (MPEG program and transport
    // streams) its packet cache must hold the file from its beginning for
    // exact steps back: loaded from there and sought before anything is
    // shown. One mpv serves one file, so the start option is the file's.
    std::string loadedAt;
    if (started && guess) {
        loadedAt = MpvClockTime(startSeconds, guess->videoStart, guess->frameDuration);
    } else if (started && positionsByTime() && detector->SeeksLandExactly()) {
        loadedAt = MpvClockTime(startSeconds, detector->VideoStart(), detector->FrameDuration());
    }
    const std::string stream = "fd://" + std::to_string(m_file.Get());
    const char* command[] = {"loadfile", stream.c_str(), nullptr};
    const bool loading =
        started &&
        (loadedAt.empty() || mpv_set_property_string(m_mpv, "start", loadedAt.c_str()) >= 0) &&
        mpv_command(m_mpv, command) >= 0;
    if (guess) detector = preparation->TakeDetector();
    if (!loading) {
        Close();
        return false;
    }
    const bool detected = positionsByTime();
    if (detected) {
        m_videoStart = detector->VideoStart();
        m_frameDuration = detector->FrameDuration();
    }
    // The guess held: the start is loaded. Otherwise it is sought once the
    // file is loaded, and a video the detector cannot position goes back to
    // mpv's start, where time 0 then lies.
    const bool startWithLoad =
        detected && detector->SeeksLandExactly() && loadedAt == MpvTime(startSeconds);
    const bool backToStart = !detected && !loadedAt.empty();

    // The synchronous start: the file is loaded or rejected, and the picture
    // at the start is decoded, before the caller goes on.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(OPEN_TIMEOUT_SECONDS);
    const auto waitEvent = [this, &deadline]() -> const mpv_event* {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        return left > 0 ? mpv_wait_event(m_mpv, left) : nullptr;
    };
    bool loaded = false;
    for (;;) {
        const mpv_event* event = waitEvent();
        if (!event) break;
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            loaded = true;
            ReadTracks();
            // Nothing but the picture at the start can come: the window may
            // show while it is decoded, without waiting for a redraw after.
            if (startWithLoad && m_hasVideo && m_nativeSize && showVideo) showVideo();
        } else if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && loaded) {
            break;
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            loaded = false;
            break;
        } else if (event->event_id != MPV_EVENT_NONE) {
            HandleEvent(*event);
        }
    }
    if (!loaded) {
        Close();
        return false;
    }
    ReadTracks();
    if (m_hasVideo) {
        if (char* output = mpv_get_property_string(m_mpv, "current-vo")) {
            if (std::strcmp(output, "x11") == 0) m_videoOutput = "x11";
            mpv_free(output);
        }
    }
    if (!m_hasVideo && !m_hasAudio) {
        Close();
        return false;
    }
    double duration = 0;
    m_duration =
        mpv_get_property(m_mpv, "duration", MPV_FORMAT_DOUBLE, &duration) >= 0 && duration > 0
            ? duration
            : 0;
    int seekable = 0;
    mpv_get_property(m_mpv, "seekable", MPV_FORMAT_FLAG, &seekable);
    // A stream without a known length cannot be positioned by time, whatever
    // mpv's byte seeking could do; for video the media detector decides, so
    // that playing and capturing agree (a raw elementary stream is not).
    m_seekable = seekable != 0 && m_duration > 0;
    if (m_hasVideo) {
        m_seekable = m_seekable && detected;
        // Positions, steps and the length all on the detector's clock, so
        // that the picture shown at p is the one sampled and captured at p.
        if (m_seekable) m_duration = detector->Length();
    }
    m_lastPosition = 0;
    m_seekPending = false;
    if (backToStart) {
        const char* rewind[] = {"seek", "0", "absolute-percent+exact", nullptr};
        if (mpv_command(m_mpv, rewind) < 0 || !AwaitSeek(waitEvent)) {
            Close();
            return false;
        }
    }
    if (!detected) {
        // Loaded at mpv's start, where time 0 then lies.
        double begin = 0;
        m_videoStart =
            mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &begin) >= 0 ? begin : 0;
    }
    double fps = 0;
    if (m_hasVideo && m_frameDuration <= 0 &&
        mpv_get_property(m_mpv, "container-fps", MPV_FORMAT_DOUBLE, &fps) >= 0 && fps > 0) {
        // Without the detector's rate, the container's.
        m_frameDuration = 1.0 / fps;
    }
    // The window is shown once the start picture is there.
    if (m_seekable && !startWithLoad && SetPosition(startSeconds) && !AwaitSeek(waitEvent)) {
        Close();
        return false;
    }
    mpv_set_wakeup_callback(m_mpv, &MpvGraph::OnWakeup, this);
    // Events that came during the wait may have woken nobody.
    OnWakeup(this);
    return true;
}

bool MpvGraph::AwaitSeek(const std::function<const mpv_event*()>& waitEvent) {
    m_seekPending = true;
    while (m_seekPending) {
        const mpv_event* event = waitEvent();
        if (!event) return true;  // late, but loaded: shown when it comes
        // A file that fails while seeking is not played.
        if (event->event_id == MPV_EVENT_END_FILE) return false;
        HandleEvent(*event);
    }
    return true;
}

void MpvGraph::TakePreparation(std::unique_ptr<MpvPreparation> preparation) {
    m_preparation = std::move(preparation);
}

bool MpvGraph::StartMpv(mpv_handle* mpv) {
    m_mpv = mpv;
    if (!m_mpv) return false;
    int64_t wid = m_drawing;
    if (mpv_set_property(m_mpv, "wid", MPV_FORMAT_INT64, &wid) < 0) return false;
    // The output that worked for the first video serves the later ones: probing
    // the GPU outputs again after a fallback to x11 (a server without a usable
    // GPU, such as Xvfb) breaks the process's X connections when that mpv
    // instance is destroyed.
    if (mpv_set_property_string(m_mpv, "vo", m_videoOutput.c_str()) < 0) return false;
    // Only fatal: the output probing reports every output it passes over.
    mpv_request_log_messages(m_mpv, "fatal");
    mpv_observe_property(m_mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    return true;
}

void MpvGraph::ReadTracks() {
    m_hasVideo = false;
    m_hasAudio = false;
    m_nativeSize.reset();
    mpv_node tracks{};
    if (mpv_get_property(m_mpv, "track-list", MPV_FORMAT_NODE, &tracks) < 0) return;
    NodeGuard guard{&tracks};
    if (tracks.format != MPV_FORMAT_NODE_ARRAY) return;
    for (int i = 0; i < tracks.u.list->num; ++i) {
        const mpv_node& track = tracks.u.list->values[i];
        const std::string type = MapString(track, "type");
        if (type == "video" && !MapFlag(track, "albumart")) {
            if (!m_hasVideo || MapFlag(track, "selected")) {
                const int64_t width = MapInt(track, "demux-w", 0);
                const int64_t height = MapInt(track, "demux-h", 0);
                if (width > 0 && height > 0) {
                    m_nativeSize = VideoSize{static_cast<int>(width), static_cast<int>(height)};
                }
            }
            m_hasVideo = true;
        } else if (type == "audio") {
            m_hasAudio = true;
        }
    }
    if (m_hasVideo && !m_nativeSize) {
        int64_t width = 0;
        int64_t height = 0;
        if (mpv_get_property(m_mpv, "width", MPV_FORMAT_INT64, &width) >= 0 &&
            mpv_get_property(m_mpv, "height", MPV_FORMAT_INT64, &height) >= 0 && width > 0 &&
            height > 0) {
            m_nativeSize = VideoSize{static_cast<int>(width), static_cast<int>(height)};
        }
    }
}

void MpvGraph::Close() {
    if (m_mpv) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
    m_file.Reset();
    SetVisible(false);
    m_hasVideo = false;
    m_hasAudio = false;
    m_nativeSize.reset();
    m_duration = 0;
    m_seekable = false;
    m_seekPending = false;
    m_lastPosition = 0;
    m_videoStart = 0;
    m_frameDuration = 0;
}

bool MpvGraph::Run() {
    int no = 0;
    return m_mpv && mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &no) >= 0;
}

bool MpvGraph::Pause() {
    int yes = 1;
    return m_mpv && mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &yes) >= 0;
}

bool MpvGraph::HasVideo() const { return m_hasVideo; }
bool MpvGraph::CanSeek() const { return m_seekable; }
double MpvGraph::Duration() const { return m_duration; }

double MpvGraph::CurrentPosition() const {
    if (!m_mpv) return 0;
    if (m_seekPending) return m_seekTarget;
    double seconds = 0;
    if (mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0) {
        m_lastPosition = std::max(0.0, seconds - m_videoStart);
    }
    return m_lastPosition;
}

std::string MpvGraph::MpvTime(double seconds) const {
    return MpvClockTime(seconds, m_videoStart, m_frameDuration);
}

bool MpvGraph::SetPosition(double seconds) {
    if (!m_mpv || !std::isfinite(seconds)) return false;
    const double position = std::max(0.0, seconds);
    const std::string text = MpvTime(position);
    const char* command[] = {"seek", text.c_str(), "absolute+exact", nullptr};
    if (mpv_command(m_mpv, command) < 0) return false;
    m_seekPending = true;
    m_seekTarget = position;
    return true;
}

std::optional<VideoSize> MpvGraph::NativeSize() const { return m_nativeSize; }

std::optional<bool> MpvGraph::Muted() const {
    int muted = 0;
    if (!m_mpv || !m_hasAudio || mpv_get_property(m_mpv, "mute", MPV_FORMAT_FLAG, &muted) < 0) {
        return std::nullopt;
    }
    return muted != 0;
}

bool MpvGraph::SetMuted(bool muted) {
    int flag = muted ? 1 : 0;
    return m_mpv && mpv_set_property(m_mpv, "mute", MPV_FORMAT_FLAG, &flag) >= 0;
}

uint32_t MpvGraph::VideoWindow() const { return m_container; }

bool MpvGraph::VideoWindowExists() const {
    return WindowClientSize(m_connection, m_container).has_value();
}

bool MpvGraph::SetOwner(uint32_t parent) {
    const bool ok = x11::ReparentWindow(m_connection, m_container, parent, m_rect.left, m_rect.top,
                                        m_rect.width, m_rect.height);
    if (!m_visible) SetVisible(false);
    return ok;
}

bool MpvGraph::Place(const VideoRect& rect) {
    m_rect = rect;
    m_rect.width = std::max(1, rect.width);
    m_rect.height = std::max(1, rect.height);
    x11::MoveResizeWindow(m_connection, m_container, m_rect.left, m_rect.top, m_rect.width,
                          m_rect.height);
    x11::MoveResizeWindow(m_connection, m_drawing, 0, 0, m_rect.width, m_rect.height);
    return true;
}

bool MpvGraph::SetVisible(bool visible) {
    m_visible = visible;
    xcb_connection_t* conn = m_connection.Raw();
    xcb_generic_error_t* error =
        xcb_request_check(conn, visible ? xcb_map_window_checked(conn, m_container)
                                        : xcb_unmap_window_checked(conn, m_container));
    const bool ok = error == nullptr;
    free(error);
    return ok;
}

std::optional<DibPicture> MpvGraph::Screenshot(const char* mode) const {
    if (!m_mpv) return std::nullopt;
    const char* command[] = {"screenshot-raw", mode, nullptr};
    mpv_node result{};
    if (mpv_command_ret(m_mpv, command, &result) < 0) return std::nullopt;
    NodeGuard guard{&result};
    const int64_t width = MapInt(result, "w", 0);
    const int64_t height = MapInt(result, "h", 0);
    const int64_t stride = MapInt(result, "stride", 0);
    const mpv_node* data = MapEntry(result, "data");
    if (width <= 0 || height <= 0 || stride < width * 4 || MapString(result, "format") != "bgr0" ||
        !data || data->format != MPV_FORMAT_BYTE_ARRAY ||
        data->u.ba->size < static_cast<size_t>(stride * height)) {
        return std::nullopt;
    }
    const auto* source = static_cast<const uint8_t*>(data->u.ba->data);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    DibPicture picture = DibPicture::Make(w, h);
    const size_t dibStride = BitmapStride(static_cast<uint32_t>(w));
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = source + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint8_t* out = picture.Pixels() + static_cast<size_t>(h - 1 - y) * dibStride;
        for (size_t x = 0; x < static_cast<size_t>(w); ++x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
    return picture;
}

std::optional<DibPicture> MpvGraph::WindowPicture() {
    if (!m_hasVideo) return std::nullopt;
    if (auto picture = Screenshot("window")) return picture;
    // Outputs without window screenshots (x11): the video picture, fitted
    // into the window with black bars as mpv draws it.
    std::optional<DibPicture> video = Screenshot("video");
    if (!video) return std::nullopt;
    const int windowWidth = m_rect.width;
    const int windowHeight = m_rect.height;
    int fitWidth = windowWidth;
    int fitHeight = static_cast<int>(
        std::lround(static_cast<double>(windowWidth) * video->height / video->width));
    if (fitHeight > windowHeight) {
        fitHeight = windowHeight;
        fitWidth = static_cast<int>(
            std::lround(static_cast<double>(windowHeight) * video->width / video->height));
    }
    fitWidth = std::max(1, fitWidth);
    fitHeight = std::max(1, fitHeight);
    SwsContext* scaler =
        sws_getContext(video->width, video->height, AV_PIX_FMT_BGR24, fitWidth, fitHeight,
                       AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) return std::nullopt;
    DibPicture picture = DibPicture::Make(windowWidth, windowHeight);
    const int inStride = static_cast<int>(BitmapStride(static_cast<uint32_t>(video->width)));
    const int outStride = static_cast<int>(BitmapStride(static_cast<uint32_t>(windowWidth)));
    // Both bitmaps are bottom-up, so scaling them as they lie keeps them upright.
    const int left = (windowWidth - fitWidth) / 2;
    const int bottom = windowHeight - fitHeight - (windowHeight - fitHeight) / 2;
    const uint8_t* in[] = {video->Pixels()};
    const int inStrides[] = {inStride};
    uint8_t* out[] = {picture.Pixels() +
                      static_cast<size_t>(bottom) * static_cast<size_t>(outStride) +
                      static_cast<size_t>(left) * 3};
    const int outStrides[] = {outStride};
    sws_scale(scaler, in, inStrides, 0, video->height, out, outStrides);
    sws_freeContext(scaler);
    return picture;
}

std::optional<DibPicture> MpvGraph::VideoPicture() const {
    if (!m_hasVideo) return std::nullopt;
    return Screenshot("video");
}

bool MpvGraph::HandleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_PLAYBACK_RESTART:
            m_seekPending = false;
            return false;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            const bool ended = std::strcmp(property->name, "eof-reached") == 0 &&
                               property->format == MPV_FORMAT_FLAG &&
                               *static_cast<int*>(property->data) != 0;
            // A seek that runs into the end restarts nothing: it is over there.
            if (ended) m_seekPending = false;
            return ended;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(event.data);
            std::fprintf(stderr, "%s: mpv %s: %s", m_program.c_str(), message->prefix,
                         message->text);
            return false;
        }
        default:
            return false;
    }
}

bool MpvGraph::DrainEvents() {
    m_drainQueued.store(false);
    bool completed = false;
    while (m_mpv) {
        const mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        completed = HandleEvent(*event) || completed;
    }
    return completed;
}

}  // namespace tofra
