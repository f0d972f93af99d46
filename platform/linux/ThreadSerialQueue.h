#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/TimerSerialQueue.h"

namespace nuvek {

// A serial queue on its own named thread, with repeating timers kept on absolute deadlines (a
// slow turn does not push the schedule back). The thread starts with the first work or timer, so
// that a queue made at start-up and used later, or never, costs the start-up no thread.
// Destroying it runs what was already submitted, then joins the thread; timers end with it.
class ThreadSerialQueue final : public TimerSerialQueue {
  public:
    // `label` names the queue; the thread gets its last 15 characters (the kernel's limit).
    explicit ThreadSerialQueue(std::string label);
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    void async(Work work) override;
    WorkItemRef every(double firstDelaySeconds, double intervalSeconds, Work work) override;
    const std::string& label() const { return label_; }

  private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Timer {
        TimePoint due;
        std::chrono::nanoseconds interval;
        std::shared_ptr<const Work> work;  // shared: a fire takes it out of the lock unallocated
        WorkItemRef item;
    };

    // Starts the thread unless it runs. Under mutex_.
    void startThread();
    void loop();
    // The earliest live timer due by `now`, moved to its next deadline after `now`; none when no
    // timer is due. Drops cancelled timers. Under mutex_.
    Timer* takeDueTimer(TimePoint now);
    std::optional<TimePoint> nextDeadline() const;

    const std::string label_;
    std::mutex mutex_;  // guards pending_, timers_ and stopping_
    std::condition_variable changed_;
    std::deque<Work> pending_;
    std::vector<Timer> timers_;
    bool stopping_ = false;
    std::thread thread_;  // started under mutex_, joined by the destructor
};

// Names the calling thread (the kernel keeps at most 15 characters: the end is kept, where the
// distinguishing part of a reverse-DNS label is).
void setCurrentThreadName(const std::string& name);

}  // namespace nuvek
