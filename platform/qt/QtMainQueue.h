#pragma once

#include <QObject>

#include <memory>

#include "platform/MainQueue.h"

namespace nuvek {

// The program's main queue, run by the Qt event loop of the thread that creates it (the main
// thread, after the application object exists). Posting is safe from any thread: work posted
// from another thread is handed over as a queued call, and delayed or repeating work is armed
// on the main thread. Work still queued when the queue is destroyed is dropped. Repeating work of
// coarseFromSeconds or more is timed coarsely, so that an idle program wakes seldom.
class QtMainQueue final : public MainQueue {
  public:
    static constexpr double coarseFromSeconds = 1.0;

    QtMainQueue();
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void async(Work work) override;
    WorkItemRef after(double delaySeconds, Work work) override;
    WorkItemRef every(double intervalSeconds, Work work) override;
    bool isMainThread() const override;

  private:
    // Runs `arm` on the main thread: now when called there, else queued.
    void onMain(std::function<void()> arm);

    std::unique_ptr<QObject> context_;
};

}  // namespace nuvek
