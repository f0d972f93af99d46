#include "linux/RunLoopMainQueue.h"

#include <algorithm>
#include <chrono>

namespace nuvek {

RunLoopMainQueue::RunLoopMainQueue(const Clock& clock)
    : clock_(clock), runningThread_(std::this_thread::get_id()) {}

void RunLoopMainQueue::async(Work work) { schedule(0, 0, std::move(work)); }

WorkItemRef RunLoopMainQueue::after(double delaySeconds, Work work) {
    return schedule(std::max<std::int64_t>(0, secondsToNanos(delaySeconds)), 0, std::move(work));
}

WorkItemRef RunLoopMainQueue::every(double intervalSeconds, Work work) {
    const std::int64_t interval = std::max<std::int64_t>(1'000'000, secondsToNanos(intervalSeconds));
    return schedule(interval, interval, std::move(work));
}

bool RunLoopMainQueue::isMainThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == runningThread_;
}

WorkItemRef RunLoopMainQueue::schedule(std::int64_t delay, std::int64_t interval, Work work) {
    auto item = std::make_shared<WorkItem>();
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(
            {clock_.uptimeNanos() + delay, nextSequence_++, interval, std::move(work), item});
    }
    changed_.notify_all();
    return item;
}

void RunLoopMainQueue::run() {
    std::unique_lock lock(mutex_);
    runningThread_ = std::this_thread::get_id();
    quitting_ = false;
    while (!quitting_) {
        std::erase_if(entries_, [](const Entry& e) { return e.item->isCancelled(); });
        auto earliest = std::min_element(entries_.begin(), entries_.end(),
                                          [](const Entry& a, const Entry& b) {
                                              return a.due != b.due ? a.due < b.due
                                                                    : a.sequence < b.sequence;
                                          });
        if (earliest == entries_.end()) {
            changed_.wait(lock);
            continue;
        }
        const std::int64_t now = clock_.uptimeNanos();
        if (earliest->due > now) {
            changed_.wait_for(lock, std::chrono::nanoseconds(earliest->due - now));
            continue;
        }
        Entry entry = std::move(*earliest);
        entries_.erase(earliest);
        if (entry.interval > 0) {
            // Catch up without bursts when the loop was busy for several intervals.
            std::int64_t next = entry.due + entry.interval;
            if (next <= now) next = now + entry.interval;
            entries_.push_back({next, nextSequence_++, entry.interval, entry.work, entry.item});
        }
        lock.unlock();
        if (!entry.item->isCancelled()) entry.work();
        lock.lock();
    }
}

void RunLoopMainQueue::quit() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    changed_.notify_all();
}

}  // namespace nuvek
