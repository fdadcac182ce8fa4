// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing Tofra.ini.
#include "viewer/core/viewer_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/command_line.h"
#include "common/regular_file.h"

namespace tofra {

namespace {

constexpr std::size_t SETTINGS_LINE_COUNT = 12;
constexpr std::size_t MAX_SETTINGS_BYTES = 1 << 20;

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The first SETTINGS_LINE_COUNT lines without their line ends; fewer when
// the content is shorter.
std::vector<std::string_view> SplitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    while (!content.empty() && lines.size() < SETTINGS_LINE_COUNT) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// A number line read into field; one that does not parse keeps the default.
template <typename Number, typename Field>
void ReadNumberLine(std::optional<std::string_view> line,
                    std::optional<Number> (*scan)(std::string_view&), Field& field) {
    if (!line) return;
    if (const std::optional<Number> value = scan(*line)) field = *value;
}

std::optional<bool> FlagLine(std::string_view line) {
    const std::optional<int32_t> value = ScanDecimal(line);
    if (!value || (*value != 0 && *value != 1)) return std::nullopt;
    return *value == 1;
}

template <typename Number>
void AppendLine(std::string& out, Number value) {
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), end);
    out.push_back('\n');
}

// "%.2f\n"
void AppendTwoDecimalsLine(std::string& out, double value) {
    out += FormatFixed(value, 2);
    out.push_back('\n');
}

}  // namespace

SettingsFileValues ParseViewerSettings(std::string_view content) {
    SettingsFileValues values;
    if (content.find('\0') != std::string_view::npos || !IsValidUtf8(content)) return values;
    ViewerSettings& settings = values.settings;

    const std::vector<std::string_view> lines = SplitLines(content);
    const auto line = [&lines](std::size_t number) -> std::optional<std::string_view> {
        if (number > lines.size()) return std::nullopt;
        return lines[number - 1];
    };

    ReadNumberLine(line(1), ScanDecimal, settings.fullScreenIntervalMs);
    ReadNumberLine(line(2), ScanDecimal, settings.previewIntervalMs);
    ReadNumberLine(line(3), ScanDecimal, settings.fastStepIntervalMs);
    if (auto l = line(4)) {
        const std::optional<int32_t> value = ScanDecimal(*l);
        if (value && *value >= 0 && *value <= UINT16_MAX) {
            settings.similarityThreshold = static_cast<uint16_t>(*value);
        }
    }
    const struct {
        std::size_t line;
        uint32_t bit;
    } flagLines[] = {{5, FLAG_NO_SAME_VIDEO_SIMILARITY},
                     {6, FLAG_ROTATE_FULLSCREEN},
                     {7, FLAG_FULLSCREEN_ON_FILE}};
    for (const auto& flag : flagLines) {
        const std::optional<std::string_view> text = line(flag.line);
        const std::optional<bool> value = text ? FlagLine(*text) : std::nullopt;
        if (!value) continue;  // keeps the default bit
        if (*value) {
            values.viewerFlags |= flag.bit;
        } else {
            values.viewerFlags &= ~flag.bit;
        }
    }
    if (auto l = line(8)) settings.startupProgram.assign(*l);
    ReadNumberLine(line(9), ScanDouble, settings.samplingStartSec);
    ReadNumberLine(line(10), ScanDouble, settings.samplingIntervalSec);
    ReadNumberLine(line(11), ScanDouble, settings.samplingEndSec);
    if (auto l = line(12)) values.currentFolder.assign(*l);
    return values;
}

std::string FormatViewerSettings(const SettingsFileValues& values) {
    const ViewerSettings& settings = values.settings;
    std::string out;
    AppendLine(out, settings.fullScreenIntervalMs);
    AppendLine(out, settings.previewIntervalMs);
    AppendLine(out, settings.fastStepIntervalMs);
    AppendLine(out, settings.similarityThreshold);
    out.append((values.viewerFlags & FLAG_NO_SAME_VIDEO_SIMILARITY) ? "1\n" : "0\n");
    out.append((values.viewerFlags & FLAG_ROTATE_FULLSCREEN) ? "1\n" : "0\n");
    out.append((values.viewerFlags & FLAG_FULLSCREEN_ON_FILE) ? "1\n" : "0\n");
    for (const char c : settings.startupProgram) out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    out.push_back('\n');
    AppendTwoDecimalsLine(out, settings.samplingStartSec);
    AppendTwoDecimalsLine(out, settings.samplingIntervalSec);
    AppendTwoDecimalsLine(out, settings.samplingEndSec);
    if (values.currentFolder.find_first_of("\r\n") == std::string::npos) {
        out.append(values.currentFolder);
    }
    out.push_back('\n');
    return out;
}

std::string ViewerSettingsPath() {
    std::filesystem::path configHome;
    const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        configHome = xdgConfigHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* entry = getpwuid(getuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] == '\0') return {};
        configHome = std::filesystem::path(home) / ".config";
    }
    return (configHome / "tofra" / "Tofra.ini").string();
}

SettingsFileValues ReadViewerSettings(const std::string& path) {
    if (path.empty()) return {};
    // A FIFO in its place would otherwise hold up the start for good.
    const UniqueFd fd = OpenRegularFile(path);
    if (!fd) return {};
    std::string content(MAX_SETTINGS_BYTES, '\0');
    std::size_t length = 0;
    while (length < content.size()) {
        const ssize_t got = ::read(fd.Get(), content.data() + length, content.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    content.resize(length);
    return ParseViewerSettings(content);
}

Replacement WriteViewerSettings(const std::string& path, const SettingsFileValues& values) {
    if (path.empty()) return Replacement::FAILED;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string content = FormatViewerSettings(values);
    return ReplaceFileAtomically(path, [&content](int fd) { return WriteAll(fd, content); });
}

void RemoveStaleSettingsTemporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) RemoveStaleTemporaries(path.substr(0, slash + 1));
}

}  // namespace tofra
