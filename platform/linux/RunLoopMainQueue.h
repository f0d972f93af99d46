#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/TimedWorkList.h"

namespace nuvek {

// A real main queue for programs without a GUI event loop: the thread that calls run() is the
// main thread and runs work as it falls due until quit(). Posting is safe from any thread.
class RunLoopMainQueue final : public MainQueue {
  public:
    explicit RunLoopMainQueue(const Clock& clock);

    void async(Work work) override;
    WorkItemRef after(double delaySeconds, Work work) override;
    WorkItemRef every(double intervalSeconds, Work work) override;
    bool isMainThread() const override;

    void run();   // returns after quit()
    void quit();  // thread-safe; work still due is left unrun

  private:
    WorkItemRef schedule(std::int64_t delay, std::int64_t interval, Work work);

    const Clock& clock_;
    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    TimedWorkList work_;
    bool quitting_ = false;
    std::thread::id runningThread_;
};

}  // namespace nuvek
