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
        body(std::make_shared<ThreadRunLoop>());
    });
}

}  // namespace nuvek
