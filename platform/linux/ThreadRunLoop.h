#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/RunLoop.h"

namespace nuvek {

// A run loop for a thread a subsystem starts for itself: the thread makes one, hands it to whoever
// needs to reach the thread, and calls run() until someone calls stop().
class ThreadRunLoop final : public RunLoop {
  public:
    ThreadRunLoop() = default;
    ~ThreadRunLoop() override;
    ThreadRunLoop(const ThreadRunLoop&) = delete;
    ThreadRunLoop& operator=(const ThreadRunLoop&) = delete;

    void run() override;
    [[nodiscard]] bool perform(Work work) override;
    void stop() override;
    bool isStopped() const override;
    bool isCurrent() const override;

  private:
    mutable std::mutex mutex_;  // guards pending_, stopped_ and runningThread_
    std::condition_variable changed_;
    std::deque<Work> pending_;
    bool stopped_ = false;
    std::thread::id runningThread_;
};

}  // namespace nuvek
