#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "platform/SerialQueue.h"

namespace nuvek {

// Holds submitted work until the test drains it, so a test can look at the moment between the
// submission and the work. Submitting is thread-safe.
class ManualSerialQueue final : public SerialQueue {
  public:
    void async(Work work) override {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
    }

    // Runs everything submitted so far, and what that work submits, in order.
    std::size_t drain() {
        std::size_t ran = 0;
        for (;;) {
            Work next;
            {
                std::lock_guard lock(mutex_);
                if (pending_.empty()) return ran;
                next = std::move(pending_.front());
                pending_.pop_front();
            }
            next();
            ++ran;
        }
    }

    std::size_t pendingCount() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

  private:
    mutable std::mutex mutex_;  // guards pending_
    std::deque<Work> pending_;
};

}  // namespace nuvek
