#pragma once

#include <atomic>

#include "platform/Accessibility.h"

namespace nuvek {

// The Accessibility permission as a switch the test flips.
class SimAccessibility final : public Accessibility {
  public:
    explicit SimAccessibility(bool trusted = true) : trusted_(trusted) {}

    bool isProcessTrusted() const override { return trusted_.load(std::memory_order_acquire); }
    void setTrusted(bool trusted) { trusted_.store(trusted, std::memory_order_release); }

  private:
    std::atomic<bool> trusted_;
};

}  // namespace nuvek
