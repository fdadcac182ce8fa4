// Test support shared by the sampler's tests: generated videos whose picture
// tells its time (scripts/make-test-video), temporary folders, and reading
// back a JPEG frame with djpeg.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// KIND as scripts/make-test-video takes it: h264, mpeg1, m2v, audio, ...
inline bool MakeVideo(const std::string& kind, const fs::path& out, int seconds,
                      const std::string& size = "160x128") {
    fs::create_directories(out.parent_path());
    const std::string command = Quoted((SourceDir() / "scripts" / "make-test-video").string()) +
                                " " + kind + " " + Quoted(out.string()) + " " +
                                std::to_string(seconds) + " " + size;
    return std::system(command.c_str()) == 0;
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
