// SPDX-License-Identifier: GPL-3.0-or-later
// Building and parsing the helpers' command lines.
#include "common/command_line.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>

namespace tofra {

namespace {

bool IsBlankSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view SkipBlankSpace(std::string_view text) {
    while (!text.empty() && IsBlankSpace(text.front())) text.remove_prefix(1);
    return text;
}

template <typename Number>
std::string Format(Number value, int base = 10) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, base);
    return std::string(digits, end);
}

std::string JoinFields(std::initializer_list<std::string_view> fields) {
    std::string joined;
    for (const std::string_view field : fields) {
        if (!joined.empty()) joined.push_back(' ');
        joined.append(field);
    }
    return joined;
}

// One field of a scanf-style reading into target, which keeps its value
// when the field does not parse. Chained with &&, the first failure ends the
// reading as scanf's would.
template <typename Number, typename Target>
bool ScanInto(std::optional<Number> (*scan)(std::string_view&), std::string_view& text,
              Target& target) {
    const std::optional<Number> value = scan(text);
    if (value) target = *value;
    return value.has_value();
}

}  // namespace

std::optional<int32_t> ScanDecimal(std::string_view& text) {
    std::string_view rest = SkipBlankSpace(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || !IsDigit(rest.front())) return std::nullopt;
    // Read the magnitude wide so that INT32_MIN parses.
    int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    if (ec != std::errc()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    text = rest.substr(static_cast<std::size_t>(end - rest.data()));
    return static_cast<int32_t>(value);
}

std::optional<uint32_t> ScanHex(std::string_view& text) {
    std::string_view rest = SkipBlankSpace(text);
    if (rest.size() >= 3 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
        IsHexDigit(rest[2])) {
        rest.remove_prefix(2);
    }
    if (rest.empty() || !IsHexDigit(rest.front())) return std::nullopt;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 16);
    if (ec != std::errc()) return std::nullopt;
    text = rest.substr(static_cast<std::size_t>(end - rest.data()));
    return value;
}

std::optional<double> ScanDouble(std::string_view& text) {
    std::string_view rest = SkipBlankSpace(text);
    // from_chars takes '-' but not '+'; scanf takes both, once.
    if (!rest.empty() && rest.front() == '+') {
        rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '-') return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    text = rest.substr(static_cast<std::size_t>(end - rest.data()));
    return value;
}

std::optional<uint16_t> ParseUnsignedShort(std::string_view text) {
    const std::optional<int32_t> value = ScanDecimal(text);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(static_cast<uint32_t>(*value) & 0xFFFF);
}

CommandLine BuildPlayCommandLine(HelperKind helper, std::string_view videoPath, Hundredths position,
                                 WindowId viewerWindow, WindowId hostWindow, bool embedVideo) {
    return {std::string(helper == HelperKind::BEXMO ? BEXMO_PROGRAM : PLAYER_PROGRAM),
            JoinFields({videoPath, Format(position), Format(viewerWindow, 16),
                        Format(hostWindow, 16), embedVideo ? "1" : "0"})};
}

CommandLine BuildSamplingCommandLine(double startSec, double intervalSec, double endSec,
                                     WindowId dialogWindow) {
    return {std::string(SAMPLING_PROGRAM),
            JoinFields({FormatFixed(startSec, 6), FormatFixed(intervalSec, 6),
                        FormatFixed(endSec, 6), Format(dialogWindow, 16)})};
}

CommandLine BuildBexmoSamplingCommandLine(double startSec, double intervalSec, double endSec,
                                          WindowId dialogWindow) {
    return {std::string(BEXMO_PROGRAM),
            JoinFields({Format(HundredthsOf(startSec)), Format(HundredthsOf(intervalSec)),
                        Format(HundredthsOf(endSec)), Format(dialogWindow, 16)})};
}

PlayPathSplit SplitPlayPath(std::string_view tail) {
    PlayPathSplit split;
    split.path = tail;
    const std::size_t dot = tail.rfind('.');
    if (dot == std::string_view::npos) return split;
    split.hasDot = true;
    const std::size_t blank = tail.find(' ', dot);
    if (blank == std::string_view::npos) return split;
    split.path = tail.substr(0, blank);
    split.numbers = tail.substr(blank + 1);
    return split;
}

PlayerCommand ParsePlayerCommandLine(std::string_view tail) {
    PlayerCommand command;
    const PlayPathSplit split = SplitPlayPath(tail);
    command.mediaPath.assign(split.path);
    if (!split.numbers) return command;

    std::string_view numbers = *split.numbers;
    double position = 0.0;
    if (!ScanInto(ScanDouble, numbers, position)) return command;
    command.startSeconds = position * 0.01;
    int32_t embedded = 0;
    if (ScanInto(ScanHex, numbers, command.viewerWindow) &&
        ScanInto(ScanHex, numbers, command.hostWindow) &&
        ScanInto(ScanDecimal, numbers, embedded)) {
        command.embedded = embedded == 1;
    }
    return command;
}

BexmoCommand ParseBexmoCommandLine(std::string_view tail) {
    BexmoCommand command;
    if (tail.empty()) return command;

    const PlayPathSplit split = SplitPlayPath(tail);
    if (!split.hasDot) {
        command.mode = BexmoMode::SAMPLING;
        std::string_view numbers = tail;
        static_cast<void>(ScanInto(ScanDecimal, numbers, command.start) &&
                          ScanInto(ScanDecimal, numbers, command.interval) &&
                          ScanInto(ScanDecimal, numbers, command.end) &&
                          ScanInto(ScanHex, numbers, command.viewerWindow));
        return command;
    }
    if (!split.numbers) {
        // A person typing "bexmo clip.rm": played in its own window, as player
        // does, rather than dropped for the file chooser.
        command.mode = BexmoMode::OWN_WINDOW;
        command.mediaPath.assign(split.path);
        return command;
    }

    std::string_view numbers = *split.numbers;
    int32_t position = 0;
    if (!ScanInto(ScanDecimal, numbers, position)) return command;
    command.positionMs = int64_t{position} * 10;
    int32_t mode = 0;
    if (ScanInto(ScanHex, numbers, command.viewerWindow) &&
        ScanInto(ScanHex, numbers, command.hostWindow) && ScanInto(ScanDecimal, numbers, mode)) {
        command.mode = mode == 1 ? BexmoMode::EMBEDDED : BexmoMode::OWN_WINDOW;
        command.mediaPath.assign(split.path);  // a stand-alone start asks for its file instead
    }
    return command;
}

SamplingCommand ParseSamplingCommandLine(std::string_view tail) {
    SamplingCommand command;
    std::string_view numbers = tail;
    static_cast<void>(ScanInto(ScanDouble, numbers, command.startSec) &&
                      ScanInto(ScanDouble, numbers, command.intervalSec) &&
                      ScanInto(ScanDouble, numbers, command.endSec) &&
                      ScanInto(ScanHex, numbers, command.viewerWindow));
    return command;
}

std::string FormatFixed(double value, int decimals) {
    char digits[400];  // the longest finite double in fixed notation fits
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return std::string(digits, end);
}

std::string AbsoluteMediaPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

}  // namespace tofra
