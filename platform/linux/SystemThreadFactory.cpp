/*
 * Builds threads, run loops and serial queues from the thread classes of this folder; plain and
 * timer queues are both a ThreadSerialQueue, handed out through different interfaces.
 */
#include "platform/linux/SystemThreadFactory.h"

#include "platform/linux/ThreadRunLoop.h"
#include "platform/linux/ThreadSerialQueue.h"

namespace nuvek {

std::shared_ptr<SerialQueue> SystemThreadFactory::makeSerialQueue(const std::string& label) {
    return std::make_shared<ThreadSerialQueue>(label);
}

std::thread SystemThreadFactory::makeRunLoopThread(const std::string& name, RunLoopBody body) {
    return std::thread([name, body = std::move(body)] {
        setCurrentThreadName(name);
        // The loop is created on the new thread and shared, so another holder can keep it after
        // the body has returned.
        body(std::make_shared<ThreadRunLoop>());
    });
}

std::shared_ptr<TimerSerialQueue> SystemThreadFactory::makeTimerQueue(const std::string& label) {
    return std::make_shared<ThreadSerialQueue>(label);
}

std::shared_ptr<RunLoop> SystemThreadFactory::makeRunLoop() {
    return std::make_shared<ThreadRunLoop>();
}

std::thread SystemThreadFactory::makeThread(const std::string& name, std::function<void()> body) {
    return std::thread([name, body = std::move(body)] {
        setCurrentThreadName(name);
        body();
    });
}

}  // namespace nuvek
