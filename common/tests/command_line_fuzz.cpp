// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the helpers' command-line parsers and the frame-name reader with
// arbitrary tails and paths: they must never crash, and what they report
// must stay inside the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/command_line.h"
#include "common/frame_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const tofra::PlayerCommand player = tofra::ParsePlayerCommandLine(text);
    if (!text.starts_with(player.mediaPath)) __builtin_trap();
    const tofra::BexmoCommand bexmo = tofra::ParseBexmoCommandLine(text);
    if (!text.starts_with(bexmo.mediaPath)) __builtin_trap();
    tofra::ParseSamplingCommandLine(text);

    const std::size_t prefix = tofra::FramePrefixLength(text);
    if (prefix >= size && prefix != 0) __builtin_trap();
    if (prefix > 0) {
        const std::optional<tofra::FrameVideo> video = tofra::VideoOfFrame(text, prefix);
        if (video && (video->videoPath.empty() || video->position < 0)) __builtin_trap();
    }
    return 0;
}
