// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: puts the process into a German locale (decimal comma) for one
// scope, generating the locale into a temporary folder when the system has
// none installed, and back to "C" afterwards.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

#include "tests/support/temp_folder.h"

namespace tofra::testing {

inline constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";

class ScopedCommaLocale {
  public:
    ScopedCommaLocale() {
        if (Select()) return;
        m_folder = std::make_unique<TempFolder>();
        if (m_folder->Path().empty()) {
            m_problem = "cannot create a folder for the generated locale";
            return;
        }
        m_generatedFolder = m_folder->Path();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + m_generatedFolder + "/" +
                                    COMMA_LOCALE + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            m_problem = "no de_DE locale installed and localedef could not generate one";
            return;
        }
        setenv("LOCPATH", m_generatedFolder.c_str(), 1);
        if (!Select()) m_problem = "the generated de_DE locale does not load";
    }

    ~ScopedCommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (!m_generatedFolder.empty()) unsetenv("LOCPATH");
    }

    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    // Empty when the locale is in effect; otherwise why it is not.
    const std::string& Problem() const { return m_problem; }

    // The LOCPATH a child process needs to find the locale (may be empty).
    const std::string& LocalePath() const { return m_generatedFolder; }

  private:
    bool Select() {
        if (std::setlocale(LC_ALL, COMMA_LOCALE) == nullptr) return false;
        if (std::string(std::localeconv()->decimal_point) != ",") {
            m_problem = "the de_DE locale has no decimal comma";
            return false;
        }
        m_problem.clear();
        return true;
    }

    std::string m_problem = "not set up";
    std::unique_ptr<TempFolder> m_folder;
    std::string m_generatedFolder;
};

}  // namespace tofra::testing
