#include "platform/linux/ThreadSerialQueue.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace nuvek {

void setCurrentThreadName(const std::string& name) {
    const std::string shortName = name.size() > 15 ? name.substr(name.size() - 15) : name;
    pthread_setname_np(pthread_self(), shortName.c_str());
}

namespace {

std::chrono::nanoseconds nanos(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
}

}  // namespace

ThreadSerialQueue::ThreadSerialQueue(std::string label) : label_(std::move(label)) {}

ThreadSerialQueue::~ThreadSerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ThreadSerialQueue::startThread() {
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
}

void ThreadSerialQueue::async(Work work) {
    // Notified under the lock: the worker may run the work, and the destructor finish, as soon
    // as the work is visible, so the poster must be done with the condition by then.
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    startThread();
    changed_.notify_one();
}

WorkItemRef ThreadSerialQueue::every(double firstDelaySeconds, double intervalSeconds, Work work) {
    auto item = std::make_shared<WorkItem>();
    // A timer that never waits would starve the queue: one microsecond at least.
    const auto interval = std::max(nanos(intervalSeconds), std::chrono::nanoseconds(1000));
    std::lock_guard lock(mutex_);
    timers_.push_back(Timer{std::chrono::steady_clock::now() + nanos(firstDelaySeconds), interval,
                            std::make_shared<const Work>(std::move(work)), item});
    startThread();
    changed_.notify_one();
    return item;
}

ThreadSerialQueue::Timer* ThreadSerialQueue::takeDueTimer(TimePoint now) {
    std::erase_if(timers_, [](const Timer& t) { return t.item->isCancelled(); });
    Timer* earliest = nullptr;
    for (Timer& timer : timers_) {
        if (timer.due <= now && (!earliest || timer.due < earliest->due)) earliest = &timer;
    }
    if (!earliest) return nullptr;
    // Fires missed while the queue was busy are not made up; the schedule itself holds.
    const auto late = now - earliest->due;
    earliest->due += earliest->interval * (late / earliest->interval + 1);
    return earliest;
}

std::optional<ThreadSerialQueue::TimePoint> ThreadSerialQueue::nextDeadline() const {
    std::optional<TimePoint> next;
    for (const Timer& timer : timers_) {
        if (!timer.item->isCancelled() && (!next || timer.due < *next)) next = timer.due;
    }
    return next;
}

void ThreadSerialQueue::loop() {
    setCurrentThreadName(label_);
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!pending_.empty()) {
            Work work = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            work();
            work = nullptr;  // what the work held goes outside the lock
            lock.lock();
            continue;
        }
        if (stopping_) return;  // everything submitted has run
        if (Timer* timer = takeDueTimer(std::chrono::steady_clock::now())) {
            // Held apart from the list, which may change while the work runs.
            std::shared_ptr<const Work> work = timer->work;
            WorkItemRef item = timer->item;
            lock.unlock();
            if (!item->isCancelled()) (*work)();
            work.reset();
            item.reset();
            lock.lock();
            continue;
        }
        if (const auto deadline = nextDeadline()) {
            changed_.wait_until(lock, *deadline);
        } else {
            changed_.wait(lock);
        }
    }
}

}  // namespace nuvek
