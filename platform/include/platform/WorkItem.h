#pragma once

#include <atomic>
#include <memory>

namespace nuvek {

// Handle of scheduled main-queue work: delayed work items and repeating timers alike. Cancelling
// is thread-safe and final; cancelled work never runs again. Dropping the handle does not cancel.
class WorkItem {
  public:
    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> cancelled_{false};
};

using WorkItemRef = std::shared_ptr<WorkItem>;

// Cancels the held work when it is replaced or destroyed: for work stored "by key" that must be
// cancelled when superseded.
class ScopedWorkItem {
  public:
    ScopedWorkItem() = default;
    explicit ScopedWorkItem(WorkItemRef item) : item_(std::move(item)) {}
    ScopedWorkItem(ScopedWorkItem&&) noexcept = default;
    ScopedWorkItem& operator=(ScopedWorkItem&& other) noexcept {
        if (this != &other) {
            cancel();
            item_ = std::move(other.item_);
        }
        return *this;
    }
    ScopedWorkItem(const ScopedWorkItem&) = delete;
    ScopedWorkItem& operator=(const ScopedWorkItem&) = delete;
    ~ScopedWorkItem() { cancel(); }

    void cancel() {
        if (item_) item_->cancel();
        item_.reset();
    }
    bool isActive() const { return item_ && !item_->isCancelled(); }
    const WorkItemRef& get() const { return item_; }

  private:
    WorkItemRef item_;
};

}  // namespace nuvek
