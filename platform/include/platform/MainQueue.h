#pragma once

#include <functional>

#include "platform/WorkItem.h"

namespace nuvek {

// The main thread's queue. All model state lives on the main thread; other threads hand their
// results here. Posting is thread-safe, and a post is done with the queue by the time its work
// can run, so the main thread may destroy the queue as soon as it has seen the work. Work runs
// on the main thread in time order, first in first out among work due at the same moment.
class MainQueue {
  public:
    using Work = std::function<void()>;

    virtual ~MainQueue() = default;

    virtual void async(Work work) = 0;
    // Runs `work` once, `delaySeconds` from now, unless the returned item is cancelled first.
    virtual WorkItemRef after(double delaySeconds, Work work) = 0;
    // Runs `work` every `intervalSeconds` (first time one interval from now) until cancelled.
    virtual WorkItemRef every(double intervalSeconds, Work work) = 0;
    virtual bool isMainThread() const = 0;

    // Runs `work` now when called on the main thread, else hands it to the queue.
    void runOnMain(Work work) {
        if (isMainThread()) {
            work();
        } else {
            async(std::move(work));
        }
    }
};

}  // namespace nuvek
