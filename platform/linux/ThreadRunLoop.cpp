#include "platform/linux/ThreadRunLoop.h"

#include <utility>

namespace nuvek {

ThreadRunLoop::~ThreadRunLoop() {
    stop();
}

void ThreadRunLoop::run() {
    std::unique_lock lock(mutex_);
    runningThread_ = std::this_thread::get_id();
    while (!stopped_) {
        changed_.wait(lock, [&] { return stopped_ || !pending_.empty(); });
        if (stopped_) break;
        Work work = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        work();
        work = nullptr;  // what the work held goes on this thread, outside the lock
        lock.lock();
    }
    runningThread_ = {};
}

bool ThreadRunLoop::perform(Work work) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        pending_.push_back(std::move(work));
    }
    changed_.notify_one();
    return true;
}

void ThreadRunLoop::stop() {
    std::deque<Work> dropped;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(pending_);
    }
    changed_.notify_all();
    // `dropped` is destroyed here, outside the lock: dropped work may signal whoever waits on it.
}

bool ThreadRunLoop::isStopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

bool ThreadRunLoop::isCurrent() const {
    std::lock_guard lock(mutex_);
    return runningThread_ == std::this_thread::get_id();
}

}  // namespace nuvek
