// SPDX-License-Identifier: GPL-3.0-or-later
// Fakes of the playback graph and the player's host for the state machine's
// tests: they keep just enough state to answer and record what was done.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/playback_graph.h"
#include "player/player_host.h"

namespace tofra::testing {

inline constexpr uint32_t OWN_WINDOW = 0x100;
inline constexpr uint32_t VIEWER_WINDOW = 0x200;
inline constexpr uint32_t HOST_WINDOW = 0x300;
inline constexpr uint32_t CARRIER_WINDOW = 0x400;
inline constexpr uint32_t FULL_SCREEN_WINDOW = 0x500;

class FakeGraph : public PlaybackGraph {
  public:
    // What the next Open finds.
    bool opens = true;
    bool video = true;
    bool audio = true;
    bool seekableMedia = true;
    double duration = 10;
    VideoSize size{320, 240};

    bool open = false;
    bool paused = true;
    double position = 0;
    std::vector<double> seeks;
    bool muted = false;
    uint32_t owner = 0;
    VideoRect rect;
    bool visible = false;
    bool completion = false;
    std::string openedPath;
    // Open calls its showVideo (as the real graph does where the start
    // comes with the load).
    bool showsWhileOpening = false;
    int ownerChanges = 0;
    // The start each Open was given.
    std::vector<double> openedAt;
    int runs = 0;
    int pauses = 0;

    bool Open(const std::string& path, double startSeconds,
              const std::function<void()>& showVideo) override {
        openedPath = path;
        openedAt.push_back(startSeconds);
        paused = true;
        position = seekableMedia ? startSeconds : 0;
        // Loaded, then failing or not.
        open = true;
        if (showsWhileOpening && video && showVideo) showVideo();
        open = opens;
        return opens;
    }
    void Close() override {
        open = false;
        visible = false;
    }
    bool Run() override {
        ++runs;
        paused = false;
        return open;
    }
    bool Pause() override {
        ++pauses;
        paused = true;
        return open;
    }
    bool HasVideo() const override { return open && video; }
    bool CanSeek() const override { return open && seekableMedia; }
    double Duration() const override { return open ? duration : 0; }
    double CurrentPosition() const override { return position; }
    bool SetPosition(double seconds) override {
        seeks.push_back(seconds);
        position = seconds;
        return true;
    }
    std::optional<VideoSize> NativeSize() const override {
        if (!open || !video) return std::nullopt;
        return size;
    }
    std::optional<bool> Muted() const override {
        if (!open || !audio) return std::nullopt;
        return muted;
    }
    bool SetMuted(bool value) override {
        muted = value;
        return true;
    }
    uint32_t VideoWindow() const override { return 0x900; }
    bool SetOwner(uint32_t parent) override {
        ++ownerChanges;
        owner = parent;
        return true;
    }
    bool Place(const VideoRect& value) override {
        rect = value;
        return true;
    }
    bool SetVisible(bool value) override {
        visible = value;
        return true;
    }
    std::optional<DibPicture> WindowPicture() override { return std::nullopt; }
    bool DrainEvents() override {
        const bool ended = completion;
        completion = false;
        return ended;
    }
};

struct Posted {
    uint32_t window;
    uint32_t message;
    uint32_t wParam;
    uint32_t lParam;
    friend bool operator==(const Posted&, const Posted&) = default;
};

// Answers every time with a grey 4×2 picture and records the times asked for.
class FakeDecoder : public FrameDecoder {
  public:
    explicit FakeDecoder(std::vector<double>& times) : m_times(times) {}
    std::optional<DibPicture> PictureAt(double seconds) override {
        m_times.push_back(seconds);
        DibPicture picture;
        picture.width = 4;
        picture.height = 2;
        picture.block.assign(40 + 12 * 2, 0x80);
        return picture;
    }

  private:
    std::vector<double>& m_times;
};

class FakeHost : public PlayerHost {
  public:
    bool decodable = true;
    std::vector<double> decodedAt;
    std::vector<Posted> posted;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    bool answer = true;
    int abouts = 0;
    std::optional<std::string> choice;
    int chooserShown = 0;
    bool ownShown = false;
    VideoSize ownClient{0, 0};
    std::string caption;
    bool destroyed = false;
    VideoSize hostClient{640, 360};
    std::optional<std::string> carrierText;
    bool inFullScreen = false;
    VideoSize screen{1280, 1024};
    int timersStarted = 0;
    bool shift = false;

    void Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override {
        posted.push_back({window, message, wParam, lParam});
    }
    // Runs while a box is up, as the box's event loop would deliver what came.
    std::function<void()> whileBoxShown;
    // Tasks given to Later, not yet run.
    std::vector<std::function<void()>> later;
    // Owner of the video when the full-screen window went.
    uint32_t ownerWhenFullScreenLeft = 0;
    const FakeGraph* graph = nullptr;

    void ShowError(const std::string& text) override {
        errors.push_back(text);
        if (whileBoxShown) std::exchange(whileBoxShown, {})();
    }
    void RunLater() {
        while (!later.empty()) {
            std::function<void()> task = std::move(later.front());
            later.erase(later.begin());
            task();
        }
    }
    void Later(std::function<void()> task) override { later.push_back(std::move(task)); }
    bool Ask(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void ShowAbout() override { ++abouts; }
    std::optional<std::string> ChooseFile() override {
        ++chooserShown;
        return choice;
    }
    uint32_t OwnWindow() const override { return OWN_WINDOW; }
    void ShowOwnWindow() override { ownShown = true; }
    void HideOwnWindow() override { ownShown = false; }
    void FocusOwnWindow() override {}
    void SetOwnClientSize(int width, int height) override {
        ownClient = {width, height};
        ownShown = true;
    }
    VideoSize OwnClientSize() const override { return ownClient; }
    void SetCaption(const std::string& text) override { caption = text; }
    void DestroyOwnWindow() override { destroyed = true; }
    std::optional<VideoSize> ClientSizeOf(uint32_t window) override {
        if (window != HOST_WINDOW) return std::nullopt;
        return hostClient;
    }
    std::optional<std::string> WindowText(uint32_t window) override {
        if (window != CARRIER_WINDOW) return std::nullopt;
        return carrierText;
    }
    uint32_t EnterFullScreen() override {
        inFullScreen = true;
        return FULL_SCREEN_WINDOW;
    }
    VideoSize FullScreenSize() const override { return screen; }
    void LeaveFullScreen() override {
        inFullScreen = false;
        if (graph != nullptr) ownerWhenFullScreenLeft = graph->owner;
    }
    void StartTimer() override { ++timersStarted; }
    bool ShiftHeld() const override { return shift; }
    std::unique_ptr<FrameDecoder> OpenDecoder(const std::string&) override {
        if (!decodable) return nullptr;
        return std::make_unique<FakeDecoder>(decodedAt);
    }
};

}  // namespace tofra::testing
