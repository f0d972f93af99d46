#include "platform/linux/RunLoopMainQueue.h"

#include <algorithm>
#include <chrono>

namespace nuvek {

RunLoopMainQueue::RunLoopMainQueue(const Clock& clock)
    : clock_(clock), runningThread_(std::this_thread::get_id()) {}

void RunLoopMainQueue::async(Work work) {
    schedule(0, 0, std::move(work));
}

WorkItemRef RunLoopMainQueue::after(double delaySeconds, Work work) {
    return schedule(std::max<std::int64_t>(0, secondsToNanos(delaySeconds)), 0, std::move(work));
}

WorkItemRef RunLoopMainQueue::every(double intervalSeconds, Work work) {
    const std::int64_t interval =
        std::max<std::int64_t>(1'000'000, secondsToNanos(intervalSeconds));
    return schedule(interval, interval, std::move(work));
}

bool RunLoopMainQueue::isMainThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == runningThread_;
}

WorkItemRef RunLoopMainQueue::schedule(std::int64_t delay, std::int64_t interval, Work work) {
    // Notified under the lock: once the loop can see the work it may run it, return and let
    // the queue be destroyed, so the poster must be done with the condition by then.
    std::lock_guard lock(mutex_);
    WorkItemRef item = work_.add(clock_.uptimeNanos() + delay, interval, std::move(work));
    changed_.notify_all();
    return item;
}

void RunLoopMainQueue::run() {
    std::unique_lock lock(mutex_);
    runningThread_ = std::this_thread::get_id();
    quitting_ = false;
    while (!quitting_) {
        const auto next = work_.nextDue();
        if (!next) {
            changed_.wait(lock);
            continue;
        }
        const std::int64_t now = clock_.uptimeNanos();
        if (*next > now) {
            changed_.wait_for(lock, std::chrono::nanoseconds(*next - now));
            continue;
        }
        TimedWorkList::Entry entry = std::move(*work_.takeDue(now));
        if (entry.interval > 0) {
            // Catch up without bursts when the loop was busy for several intervals.
            std::int64_t nextDue = entry.due + entry.interval;
            if (nextDue <= now) nextDue = now + entry.interval;
            work_.rearm(entry, nextDue);
        }
        lock.unlock();
        if (!entry.item->isCancelled()) entry.work();
        lock.lock();
    }
}

void RunLoopMainQueue::quit() {
    // Under the lock for the same reason: run() may return, and the queue go, as soon as it
    // sees the flag.
    std::lock_guard lock(mutex_);
    quitting_ = true;
    changed_.notify_all();
}

}  // namespace nuvek
