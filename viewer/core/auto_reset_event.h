// SPDX-License-Identifier: GPL-3.0-or-later
// A stop request that a worker thread polls: set by one thread, consumed by
// the first test that sees it (auto-reset). Lock-free.
#pragma once

#include <atomic>

namespace tofra {

class AutoResetEvent {
  public:
    void Set() { m_signalled.store(true, std::memory_order_release); }
    void Reset() { m_signalled.store(false, std::memory_order_release); }
    // True when the event was set; the event is unset again on return.
    bool TestAndReset() { return m_signalled.exchange(false, std::memory_order_acq_rel); }

  private:
    std::atomic<bool> m_signalled{false};
};

}  // namespace tofra
