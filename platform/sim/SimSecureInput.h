#pragma once

#include <atomic>

#include "platform/SecureInput.h"

namespace nuvek {

// Secure keyboard entry as a switch; off by default, as it always is for the program on this
// system. Thread-safe.
class SimSecureInput final : public SecureInput {
  public:
    bool isEnabled() const override { return enabled_.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_release); }

  private:
    std::atomic<bool> enabled_{false};
};

}  // namespace nuvek
