#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Trash.h"

namespace nuvek {

// Records what the program moved to the Trash (nothing on disk changes) and refuses the items
// a test names.
class SimTrash final : public Trash {
  public:
    void refuse(const std::filesystem::path& item) {
        std::lock_guard lock(mutex_);
        refused_.insert(item);
    }
    std::vector<std::filesystem::path> moved() const {
        std::lock_guard lock(mutex_);
        return moved_;
    }

    Status moveToTrash(const std::filesystem::path& item) override {
        std::lock_guard lock(mutex_);
        if (refused_.contains(item)) {
            return Error{"无法移到废纸篓：" + item.string(), 13};
        }
        moved_.push_back(item);
        return Status::ok();
    }

  private:
    mutable std::mutex mutex_;  // guards both lists
    std::set<std::filesystem::path> refused_;
    std::vector<std::filesystem::path> moved_;
};

}  // namespace nuvek
