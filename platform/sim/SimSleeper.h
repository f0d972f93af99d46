#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/Sleeper.h"
#include "platform/sim/ManualClock.h"

namespace nuvek {

// Sleeps on virtual time: the clock moves forward by the span at once. No queued main-queue work
// runs meanwhile (a real sleep turns no run loop either); it runs, late, at the next runReady()
// or advance(). Records every span. Thread-safe.
class SimSleeper final : public Sleeper {
  public:
    explicit SimSleeper(std::shared_ptr<ManualClock> clock) : clock_(std::move(clock)) {}

    void sleep(double seconds) override {
        if (seconds > 0) clock_->advance(seconds);
        std::lock_guard lock(mutex_);
        sleeps_.push_back(seconds);
    }

    std::vector<double> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

  private:
    std::shared_ptr<ManualClock> clock_;
    mutable std::mutex mutex_;  // guards sleeps_
    std::vector<double> sleeps_;
};

}  // namespace nuvek
