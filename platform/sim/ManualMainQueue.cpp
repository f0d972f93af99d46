#include "platform/sim/ManualMainQueue.h"

#include <algorithm>

namespace nuvek {

ManualMainQueue::ManualMainQueue(ManualClock& clock)
    : clock_(clock), mainThread_(std::this_thread::get_id()) {}

void ManualMainQueue::async(Work work) {
    schedule(0, 0, std::move(work));
}

WorkItemRef ManualMainQueue::after(double delaySeconds, Work work) {
    return schedule(std::max<std::int64_t>(0, secondsToNanos(delaySeconds)), 0, std::move(work));
}

WorkItemRef ManualMainQueue::every(double intervalSeconds, Work work) {
    // A non-positive interval would spin forever on virtual time; treat it as the smallest step.
    const std::int64_t interval = std::max<std::int64_t>(1, secondsToNanos(intervalSeconds));
    return schedule(interval, interval, std::move(work));
}

WorkItemRef ManualMainQueue::schedule(std::int64_t delay, std::int64_t interval, Work work) {
    // Notified under the lock: once the main thread can see the work it may destroy the queue,
    // so the poster must be done with the condition by then.
    std::lock_guard lock(mutex_);
    WorkItemRef item = work_.add(clock_.uptimeNanos() + delay, interval, std::move(work));
    posted_.notify_all();
    return item;
}

std::optional<TimedWorkList::Entry> ManualMainQueue::takeDue(std::int64_t limit) {
    std::lock_guard lock(mutex_);
    return work_.takeDue(limit);
}

void ManualMainQueue::runEntry(const TimedWorkList::Entry& entry) {
    clock_.advanceTo(entry.due);
    if (entry.interval > 0) {
        // Re-arm before running so a timer may cancel itself from inside its own work.
        std::lock_guard lock(mutex_);
        work_.rearm(entry, entry.due + entry.interval);
    }
    if (!entry.item->isCancelled()) entry.work();
}

std::size_t ManualMainQueue::runReady() {
    std::size_t ran = 0;
    while (auto entry = takeDue(clock_.uptimeNanos())) {
        runEntry(*entry);
        ++ran;
    }
    return ran;
}

void ManualMainQueue::advance(double seconds) {
    advanceNanos(secondsToNanos(seconds));
}

void ManualMainQueue::advanceNanos(std::int64_t nanos) {
    const std::int64_t target = clock_.uptimeNanos() + std::max<std::int64_t>(0, nanos);
    while (auto entry = takeDue(target)) runEntry(*entry);
    clock_.advanceTo(target);
}

bool ManualMainQueue::waitForReadyWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [&] {
        const auto next = work_.nextDue();
        return next && *next <= clock_.uptimeNanos();
    });
}

std::size_t ManualMainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return work_.liveCount();
}

std::optional<std::int64_t> ManualMainQueue::nextDueNanos() const {
    std::lock_guard lock(mutex_);
    return work_.nextDue();
}

}  // namespace nuvek
