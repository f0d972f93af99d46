#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"
#include "platform/TimerSerialQueue.h"

namespace nuvek {

// Makes the threads a subsystem keeps for itself. Core asks for them here instead of making
// them, so that what a thread is on this system (its name, its loop) stays with the platform.
class ThreadFactory {
  public:
    using RunLoopBody = std::function<void(std::shared_ptr<RunLoop> loop)>;

    virtual ~ThreadFactory() = default;

    // A serial queue on a thread of its own, named after `label`.
    [[nodiscard]] virtual std::shared_ptr<SerialQueue> makeSerialQueue(
        const std::string& label) = 0;
    // Starts a thread named `name` that makes a run loop of its own and hands it to `body`,
    // which turns it (run()) for as long as the thread is to live. The caller joins the thread.
    [[nodiscard]] virtual std::thread makeRunLoopThread(const std::string& name,
                                                        RunLoopBody body) = 0;
    // A serial queue with repeating timers on a thread of its own, named after `label`.
    [[nodiscard]] virtual std::shared_ptr<TimerSerialQueue> makeTimerQueue(
        const std::string& label) = 0;
    // A run loop made before its thread, so that whoever keeps it can stop it even before the
    // thread turns it; and a thread named `name` running `body`. The caller joins the thread.
    [[nodiscard]] virtual std::shared_ptr<RunLoop> makeRunLoop() = 0;
    [[nodiscard]] virtual std::thread makeThread(const std::string& name,
                                                 std::function<void()> body) = 0;
};

}  // namespace nuvek
