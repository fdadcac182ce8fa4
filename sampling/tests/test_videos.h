// Test support shared by the sampler's tests: generated videos whose picture
// tells its time (scripts/make-test-video), temporary folders, and reading
// back a JPEG frame with djpeg.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tofra::testing {

namespace fs = std::filesystem;

inline constexpr int FRAMES_PER_SECOND = 25;

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

inline fs::path SourceDir() {
    const char* source = std::getenv("TOFRA_SOURCE_DIR");
    return source != nullptr ? fs::path(source) : fs::current_path();
}

inline fs::path BinDir() {
    const char* bin = std::getenv("TOFRA_BIN_DIR");
    return bin != nullptr ? fs::path(bin) : fs::current_path();
}

// KIND as scripts/make-test-video takes it: h264, mpeg1, m2v, audio, ...;
// OPTIONS its leading options ("--audio", "--video-delay 0.54", "--fps 200").
inline bool MakeVideo(const std::string& kind, const fs::path& out, int seconds,
                      const std::string& size = "160x128", const std::string& options = "") {
    fs::create_directories(out.parent_path());
    const std::string command = Quoted((SourceDir() / "scripts" / "make-test-video").string()) +
                                " " + options + " " + kind + " " + Quoted(out.string()) + " " +
                                std::to_string(seconds) + " " + size;
    return std::system(command.c_str()) == 0;
}

// Reads and rewrites a whole file, for damaging generated videos.
inline std::string ReadWhole(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}
inline void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}
inline void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// An AVI whose headers claim 2^31 − 1 frames (85,899,345 s at 25 frames a
// second): the main header's frame count and the video stream's length.
inline bool ClaimHugeAviLength(const fs::path& path) {
    std::string bytes = ReadWhole(path);
    const size_t main = bytes.find("avih");
    size_t stream = bytes.find("strh");
    while (stream != std::string::npos && bytes.compare(stream + 8, 4, "vids") != 0) {
        stream = bytes.find("strh", stream + 4);
    }
    if (main == std::string::npos || stream == std::string::npos) {
        return false;
    }
    Put32(bytes, main + 8 + 16, 0x7fffffff);
    Put32(bytes, stream + 8 + 32, 0x7fffffff);
    WriteWhole(path, bytes);
    return true;
}

// An AVI whose index sends every keyframe but the first into the middle of
// its own data, so that seeking there decodes garbage while the data play
// fine in sequence.
inline bool BreakAviIndex(const fs::path& path) {
    std::string bytes = ReadWhole(path);
    const size_t index = bytes.find("idx1");
    if (index == std::string::npos) {
        return false;
    }
    const size_t entries = Get32(bytes, index + 4) / 16;
    int broken = 0;
    for (size_t e = 1; e < entries; ++e) {
        const size_t entry = index + 8 + e * 16;
        const bool videoKey =
            bytes.compare(entry + 2, 2, "dc") == 0 && (Get32(bytes, entry + 4) & 0x10) != 0;
        if (videoKey) {
            Put32(bytes, entry + 8, Get32(bytes, entry + 8) + Get32(bytes, entry + 12) / 2);
            ++broken;
        }
    }
    WriteWhole(path, bytes);
    return broken > 0;
}

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "tofra-sampling-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& Path() const { return m_path; }

  private:
    fs::path m_path;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top-down
    Rgb At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Decodes a JPEG file through djpeg's binary PPM output.
inline std::optional<Picture> ReadJpeg(const fs::path& path) {
    const std::string command = "djpeg -ppm " + Quoted(path.string()) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    Picture picture;
    int maxValue = 0;
    const bool header =
        std::fscanf(pipe, "P6 %d %d %d", &picture.width, &picture.height, &maxValue) == 3 &&
        std::fgetc(pipe) != EOF && maxValue == 255 && picture.width > 0 && picture.height > 0;
    if (header) {
        picture.rgb.resize(static_cast<size_t>(picture.width) *
                           static_cast<size_t>(picture.height) * 3);
    }
    const bool body =
        header && std::fread(picture.rgb.data(), 1, picture.rgb.size(), pipe) == picture.rgb.size();
    const int status = pclose(pipe);
    if (!body || status != 0) {
        return std::nullopt;
    }
    return picture;
}

// Checks that a frame file shows the picture of `hundredths` in a video of
// make-test-video: the colour of its second on top, the grey of its frame
// within the second below.
inline void ExpectPictureOfFrame(const fs::path& frameFile, int frame,
                                 int framesPerSecond = FRAMES_PER_SECOND) {
    SCOPED_TRACE(frameFile.filename().string());
    const auto picture = ReadJpeg(frameFile);
    ASSERT_TRUE(picture.has_value());
    const int second = frame / framesPerSecond;
    const Rgb top = picture->At(picture->width / 2, picture->height / 4);
    EXPECT_NEAR(top.red, (second & 1) != 0 ? 255 : 0, 40);
    EXPECT_NEAR(top.green, (second & 2) != 0 ? 255 : 0, 40);
    EXPECT_NEAR(top.blue, (second & 4) != 0 ? 255 : 0, 40);
    const Rgb bottom = picture->At(picture->width / 2, picture->height * 3 / 4);
    EXPECT_NEAR(bottom.green, 10 * (frame % framesPerSecond), 5) << "frame " << frame;
}

inline void ExpectFrameShows(const fs::path& frameFile, int hundredths, int lastFrame) {
    SCOPED_TRACE(frameFile.filename().string());
    const auto picture = ReadJpeg(frameFile);
    ASSERT_TRUE(picture.has_value());
    int frame = hundredths * FRAMES_PER_SECOND / 100;
    frame = frame > lastFrame ? lastFrame : frame;
    const int second = frame / FRAMES_PER_SECOND;
    const Rgb top = picture->At(picture->width / 2, picture->height / 4);
    EXPECT_NEAR(top.red, (second & 1) != 0 ? 255 : 0, 40);
    EXPECT_NEAR(top.green, (second & 2) != 0 ? 255 : 0, 40);
    EXPECT_NEAR(top.blue, (second & 4) != 0 ? 255 : 0, 40);
    const Rgb bottom = picture->At(picture->width / 2, picture->height * 3 / 4);
    EXPECT_NEAR(bottom.green, 10 * (frame % FRAMES_PER_SECOND), 5) << "frame " << frame;
}

// The names in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string FrameName(const std::string& video, int hundredths) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07d", hundredths);
    return video + "." + digits + ".jpg";
}

}  // namespace tofra::testing
