#pragma once

#include <atomic>
#include <memory>

#include "platform/MainQueue.h"
#include "platform/RunLoop.h"

namespace nuvek {

// The main thread's run loop as a tap source sees it: work goes to the main queue, in order.
// The main queue turns by itself, so run() returns at once; stop() is what removing a tap's
// source from the loop does: work not yet run is dropped.
class MainQueueRunLoop final : public RunLoop {
  public:
    explicit MainQueueRunLoop(MainQueue& mainQueue) : mainQueue_(mainQueue) {}

    void run() override {}
    [[nodiscard]] bool perform(Work work) override;
    void stop() override { stopped_->store(true, std::memory_order_release); }
    bool isStopped() const override { return stopped_->load(std::memory_order_acquire); }
    bool isCurrent() const override { return mainQueue_.isMainThread(); }

  private:
    MainQueue& mainQueue_;
    // Shared with the queued work, which may outlive the loop.
    const std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace nuvek
