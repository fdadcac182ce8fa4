// SPDX-License-Identifier: GPL-3.0-or-later
// Fakes of the RealMedia control and of bexmo's dialog for the state
// machine's tests: just enough state to answer, and a record of what was done.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bexmo/bexmo_host.h"
#include "platform/media/real_media_control.h"

namespace tofra::testing {

inline constexpr uint32_t OWN_WINDOW = 0x100;
inline constexpr uint32_t VIEWER_WINDOW = 0x200;
inline constexpr uint32_t HOST_WINDOW = 0x300;
inline constexpr uint32_t CARRIER_WINDOW = 0x400;
inline constexpr uint32_t IMAGE_WINDOW = 0x600;

class FakeControl : public RealMediaControl {
  public:
    int32_t width = 160;
    int32_t height = 128;
    int32_t lengthMs = 12000;

    bool open = false;
    bool playing = false;
    int32_t positionMs = 0;
    std::vector<std::string> opened;
    std::vector<int32_t> seeks;
    bool seekPending = false;
    bool stopped = false;
    bool soundOff = false;
    bool visible = false;
    uint32_t parent = OWN_WINDOW;
    VideoRect rect;
    int options = 0;

    void SetEvents(RealMediaEvents*) override {}
    void OpenMedia(const std::string& path) override {
        opened.push_back(path);
        open = true;
        playing = false;
        positionMs = 0;
    }
    void Play() override { playing = open; }
    void Pause() override { playing = false; }
    void Stop() override {
        playing = false;
        stopped = true;
    }
    int32_t GetPositionMs() const override { return positionMs; }
    void SeekMs(int32_t ms) override {
        seeks.push_back(ms);
        positionMs = ms < 0 ? 0 : (ms > lengthMs ? lengthMs : ms);
        seekPending = true;
    }
    int32_t GetClipWidth() const override { return width; }
    int32_t GetClipHeight() const override { return height; }
    bool IsSoundOff() const override { return soundOff; }
    void SetSoundOff(bool off) override { soundOff = off; }
    void SetOption235(bool value) override { options += value ? 0 : 1; }
    void SetOption275(bool value) override { options += value ? 10 : 0; }
    void SetOption277(bool value) override { options += value ? 100 : 0; }
    void SetOption326(bool value) override { options += value ? 1000 : 0; }
    uint32_t ImageWindow() const override { return IMAGE_WINDOW; }
    bool SetParentWindow(uint32_t window) override {
        parent = window;
        return true;
    }
    void Place(const VideoRect& placed) override { rect = placed; }
    void SetVisible(bool shown) override { visible = shown; }
    // A black picture of the clip's size.
    std::optional<DibPicture> VideoPicture() override {
        if (!open) return std::nullopt;
        DibPicture picture;
        picture.width = width;
        picture.height = height;
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        picture.block.assign(40 + stride * static_cast<size_t>(height), 0);
        return picture;
    }
};

struct Posted {
    uint32_t window = 0;
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    friend bool operator==(const Posted&, const Posted&) = default;
};

class FakeHost : public BexmoHost {
  public:
    std::vector<Posted> posts;
    std::vector<std::string> boxes;
    int questions = 0;
    bool answer = true;
    std::optional<std::string> chosen;
    std::map<uint32_t, std::string> texts;
    std::map<uint32_t, VideoSize> sizes{{HOST_WINDOW, {640, 360}}};
    bool shown = false;
    VideoSize dialogSize;
    bool atCorner = false;
    std::string caption;
    bool closed = false;
    bool fullScreen = false;
    bool timer = false;
    bool shift = false;
    int abouts = 0;
    // What happens while a box is up (its nested event loop).
    std::function<void()> duringBox;
    std::vector<std::function<void()>> later;

    void Post(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override {
        posts.push_back({window, message, wParam, lParam});
    }
    void Later(std::function<void()> task) override { later.push_back(std::move(task)); }
    void ShowStop(const std::string& text) override {
        boxes.push_back(text);
        if (duringBox) duringBox();
    }
    bool Ask(const std::string&) override {
        ++questions;
        if (duringBox) duringBox();
        return answer;
    }
    // Runs the tasks given to Later.
    void RunLater() {
        while (!later.empty()) {
            const std::function<void()> task = std::move(later.front());
            later.erase(later.begin());
            task();
        }
    }
    void ShowAbout() override { ++abouts; }
    std::optional<std::string> ChooseFile() override { return chosen; }
    uint32_t OwnWindow() const override { return OWN_WINDOW; }
    void ShowDialog() override { shown = true; }
    void HideDialog() override { shown = false; }
    void SizeDialog(int width, int height, bool toCorner, bool show) override {
        dialogSize = {width, height};
        atCorner = toCorner;
        if (show) shown = true;
    }
    void SetCaption(const std::string& text) override { caption = text; }
    void CloseDialog() override { closed = true; }
    std::optional<VideoSize> ClientSizeOf(uint32_t window) override {
        const auto it = sizes.find(window);
        if (it == sizes.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> WindowText(uint32_t window) override {
        const auto it = texts.find(window);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    VideoSize EnterFullScreen() override {
        fullScreen = true;
        return {1024, 768};
    }
    void LeaveFullScreen() override { fullScreen = false; }
    void StartSeekTimer() override { timer = true; }
    void StopSeekTimer() override { timer = false; }
    bool ShiftHeld() const override { return shift; }
    void FocusImageWindow() override {}

    // The messages posted to `window`, in order, taken out of the record.
    std::vector<Posted> Take(uint32_t window) {
        std::vector<Posted> taken;
        std::vector<Posted> kept;
        for (const Posted& post : posts) (post.window == window ? taken : kept).push_back(post);
        posts = kept;
        return taken;
    }
};

}  // namespace tofra::testing
