#pragma once

#include "platform/ThreadFactory.h"

namespace nuvek {

// Threads of this process, named as the kernel keeps names (the last 15 characters).
class SystemThreadFactory final : public ThreadFactory {
  public:
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string& label) override;
    std::thread makeRunLoopThread(const std::string& name, RunLoopBody body) override;
    std::shared_ptr<TimerSerialQueue> makeTimerQueue(const std::string& label) override;
    std::shared_ptr<RunLoop> makeRunLoop() override;
    std::thread makeThread(const std::string& name, std::function<void()> body) override;
};

}  // namespace nuvek
