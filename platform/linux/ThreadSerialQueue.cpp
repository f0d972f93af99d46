#include "platform/linux/ThreadSerialQueue.h"

#include <pthread.h>

namespace nuvek {

void setCurrentThreadName(const std::string& name) {
    const std::string shortName = name.size() > 15 ? name.substr(name.size() - 15) : name;
    pthread_setname_np(pthread_self(), shortName.c_str());
}

ThreadSerialQueue::ThreadSerialQueue(std::string label)
    : label_(std::move(label)), thread_([this] { loop(); }) {}

ThreadSerialQueue::~ThreadSerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ThreadSerialQueue::async(Work work) {
    // Notified under the lock: the worker may run the work, and the destructor finish, as soon
    // as the work is visible, so the poster must be done with the condition by then.
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    changed_.notify_one();
}

void ThreadSerialQueue::loop() {
    setCurrentThreadName(label_);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;  // stopping, and everything submitted has run
        Work work = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace nuvek
