#pragma once

#include <atomic>

#include "platform/Clock.h"

namespace nuvek {

// Virtual time for tests: it stands still until the test (or ManualMainQueue) moves it.
// Readable from any thread.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double startUptimeSeconds = 1000.0,
                         WallTime wallAtStart = WallTime(std::chrono::seconds(1'800'000'000)))
        : uptime_(secondsToNanos(startUptimeSeconds)),
          wallAtZero_(wallAtStart - std::chrono::nanoseconds(uptime_.load())) {}

    std::int64_t uptimeNanos() const override { return uptime_.load(std::memory_order_acquire); }
    WallTime now() const override {
        return wallAtZero_ +
               std::chrono::duration_cast<WallTime::duration>(std::chrono::nanoseconds(
                   uptimeNanos() + wallShift_.load(std::memory_order_acquire)));
    }
    // Moves the wall clock alone (the user sets the date, a time server corrects it): uptime
    // stays. Negative goes back.
    void shiftWall(double seconds) {
        wallShift_.fetch_add(secondsToNanos(seconds), std::memory_order_acq_rel);
    }

    void advance(double seconds) { advanceNanos(secondsToNanos(seconds)); }
    void advanceNanos(std::int64_t nanos) { uptime_.fetch_add(nanos, std::memory_order_acq_rel); }
    // Never moves backwards.
    void advanceTo(std::int64_t uptimeNanos) {
        std::int64_t current = uptime_.load();
        while (uptimeNanos > current && !uptime_.compare_exchange_weak(current, uptimeNanos)) {
        }
    }

  private:
    std::atomic<std::int64_t> uptime_;
    std::atomic<std::int64_t> wallShift_{0};
    WallTime wallAtZero_;
};

}  // namespace nuvek
