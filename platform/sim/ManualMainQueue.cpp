#include "sim/ManualMainQueue.h"

#include <algorithm>

namespace nuvek {

ManualMainQueue::ManualMainQueue(ManualClock& clock)
    : clock_(clock), mainThread_(std::this_thread::get_id()) {}

void ManualMainQueue::async(Work work) { schedule(0, 0, std::move(work)); }

WorkItemRef ManualMainQueue::after(double delaySeconds, Work work) {
    return schedule(std::max<std::int64_t>(0, secondsToNanos(delaySeconds)), 0, std::move(work));
}

WorkItemRef ManualMainQueue::every(double intervalSeconds, Work work) {
    // A non-positive interval would spin forever on virtual time; treat it as the smallest step.
    const std::int64_t interval = std::max<std::int64_t>(1, secondsToNanos(intervalSeconds));
    return schedule(interval, interval, std::move(work));
}

WorkItemRef ManualMainQueue::schedule(std::int64_t delay, std::int64_t interval, Work work) {
    auto item = std::make_shared<WorkItem>();
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(
            {clock_.uptimeNanos() + delay, nextSequence_++, interval, std::move(work), item});
    }
    posted_.notify_all();
    return item;
}

std::optional<ManualMainQueue::Entry> ManualMainQueue::takeDue(std::int64_t limit) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.item->isCancelled(); });
    auto earliest = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    if (earliest == entries_.end() || earliest->due > limit) return std::nullopt;
    Entry entry = std::move(*earliest);
    entries_.erase(earliest);
    return entry;
}

void ManualMainQueue::runEntry(Entry entry) {
    clock_.advanceTo(entry.due);
    if (entry.interval > 0) {
        // Re-arm before running so a timer may cancel itself from inside its own work.
        std::lock_guard lock(mutex_);
        entries_.push_back({entry.due + entry.interval, nextSequence_++, entry.interval,
                            entry.work, entry.item});
    }
    if (!entry.item->isCancelled()) entry.work();
}

std::size_t ManualMainQueue::runReady() {
    std::size_t ran = 0;
    while (auto entry = takeDue(clock_.uptimeNanos())) {
        runEntry(std::move(*entry));
        ++ran;
    }
    return ran;
}

void ManualMainQueue::advance(double seconds) { advanceNanos(secondsToNanos(seconds)); }

void ManualMainQueue::advanceNanos(std::int64_t nanos) {
    const std::int64_t target = clock_.uptimeNanos() + std::max<std::int64_t>(0, nanos);
    while (auto entry = takeDue(target)) runEntry(std::move(*entry));
    clock_.advanceTo(target);
}

bool ManualMainQueue::waitForReadyWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [&] {
        const std::int64_t now = clock_.uptimeNanos();
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.due <= now && !e.item->isCancelled();
        });
    });
}

std::size_t ManualMainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return !e.item->isCancelled(); }));
}

std::optional<std::int64_t> ManualMainQueue::nextDueNanos() const {
    std::lock_guard lock(mutex_);
    std::optional<std::int64_t> next;
    for (const Entry& e : entries_) {
        if (!e.item->isCancelled() && (!next || e.due < *next)) next = e.due;
    }
    return next;
}

}  // namespace nuvek
