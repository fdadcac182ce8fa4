// SPDX-License-Identifier: GPL-3.0-or-later
// A failure's reason as a person reads it, held without the heap: the moment
// something fails may be the moment memory ran out.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tofra {

class FailureText {
  public:
    // `text`, cut to fit.
    void Set(std::string_view text) {
        const size_t length = std::min(text.size(), m_text.size() - 1);
        std::memcpy(m_text.data(), text.data(), length);
        m_text[length] = '\0';
    }
    // What the system calls errno `error` ("No space left on device").
    void SetSystemError(int error) {
        const char* words = strerrordesc_np(error);
        Set(words != nullptr ? words : "Unknown error");
    }
    const char* c_str() const { return m_text.data(); }
    bool empty() const { return m_text[0] == '\0'; }

  private:
    std::array<char, 128> m_text{};
};

}  // namespace tofra
