#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/MainQueue.h"
#include "platform/TimedWorkList.h"
#include "platform/sim/ManualClock.h"

namespace nuvek {

// The main queue on virtual time. Nothing runs until the test says so: runReady() runs what is
// due now, advance() moves the clock forward and runs everything that falls due on the way, in
// time order and first in first out among equal times, with the clock standing at each item's
// due time while it runs. Posting is thread-safe; the thread that created the queue is the main
// thread.
class ManualMainQueue final : public MainQueue {
  public:
    explicit ManualMainQueue(ManualClock& clock);

    void async(Work work) override;
    WorkItemRef after(double delaySeconds, Work work) override;
    WorkItemRef every(double intervalSeconds, Work work) override;
    bool isMainThread() const override { return std::this_thread::get_id() == mainThread_; }

    // Runs everything due at the current time, including work that running work queues for now.
    // Returns how many items ran.
    std::size_t runReady();
    void advance(double seconds);
    void advanceNanos(std::int64_t nanos);
    // Blocks (in real time, at most `timeout`) until work has been posted that is due now, e.g.
    // by another thread; true when there is such work.
    [[nodiscard]] bool waitForReadyWork(std::chrono::milliseconds timeout);

    std::size_t pendingCount() const;
    std::optional<std::int64_t> nextDueNanos() const;
    ManualClock& clock() { return clock_; }

  private:
    WorkItemRef schedule(std::int64_t delay, std::int64_t interval, Work work);
    [[nodiscard]] std::optional<TimedWorkList::Entry> takeDue(std::int64_t limit);
    void runEntry(const TimedWorkList::Entry& entry);

    ManualClock& clock_;
    std::thread::id mainThread_;
    mutable std::mutex mutex_;  // guards work_
    std::condition_variable posted_;
    mutable TimedWorkList work_;  // reads prune cancelled entries
};

}  // namespace nuvek
