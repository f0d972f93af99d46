#pragma once

#include "platform/TimerSerialQueue.h"
#include "platform/sim/ManualMainQueue.h"

namespace nuvek {

// A serial queue whose work and timers wait in a manual main queue, on its virtual clock: one
// advance() runs the main thread's work and this queue's in due order. A test makes a timer's
// fire late by moving the clock on without running the queue (ManualClock::advance()); the late
// fire then runs at the later time, once, and the timer keeps to its schedule. Submitting is
// thread-safe; everything runs on the thread that runs the main queue.
class ManualTimerQueue final : public TimerSerialQueue {
  public:
    explicit ManualTimerQueue(ManualMainQueue& mainQueue) : mainQueue_(mainQueue) {}

    void async(Work work) override { mainQueue_.async(std::move(work)); }
    WorkItemRef every(double firstDelaySeconds, double intervalSeconds, Work work) override;

  private:
    struct Timer;
    void schedule(const std::shared_ptr<Timer>& timer, std::int64_t due);

    ManualMainQueue& mainQueue_;
};

}  // namespace nuvek
