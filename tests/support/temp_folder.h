// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tofra::testing {

class TempFolder {
  public:
    // A new folder inside `base` (the system's temporary folder by default).
    explicit TempFolder(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "tofra-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Join(const std::string& relative) const { return m_path + "/" + relative; }
    // Creates a one-byte file (and its folders) and returns its path.
    std::string Touch(const std::string& relative) const {
        const std::filesystem::path file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file).put('x');
        return file.string();
    }

  private:
    std::string m_path;
};

}  // namespace tofra::testing
