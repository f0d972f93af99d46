#pragma once

#include <atomic>
#include <cstddef>

#include "platform/InputMonitoring.h"

namespace nuvek {

// The Input Monitoring permission as a switch, with the system's request answered as the test
// says. Granted by default, which is also how the program stands on this system: nothing here
// asks for it. Thread-safe.
class SimInputMonitoring final : public InputMonitoring {
  public:
    explicit SimInputMonitoring(bool granted = true) : granted_(granted) {}

    bool preflight() const override { return granted_.load(std::memory_order_acquire); }
    bool request() override {
        requests_.fetch_add(1, std::memory_order_acq_rel);
        if (grantOnRequest_.load(std::memory_order_acquire)) setGranted(true);
        return preflight();
    }

    void setGranted(bool granted) { granted_.store(granted, std::memory_order_release); }
    // The user grants access in the system's request.
    void setGrantOnRequest(bool grant) { grantOnRequest_.store(grant, std::memory_order_release); }
    std::size_t requestCount() const { return requests_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> granted_;
    std::atomic<bool> grantOnRequest_{false};
    std::atomic<std::size_t> requests_{0};
};

}  // namespace nuvek
