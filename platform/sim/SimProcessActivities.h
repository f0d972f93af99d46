#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessActivities.h"

namespace nuvek {

// Records the activities begun and which of them still last; can be told to refuse, as a system
// that cannot keep itself awake does. The program's own background activity uses this too (held
// for real, it would keep the machine awake). Thread-safe.
class SimProcessActivities final : public ProcessActivities {
  public:
    struct Record {
        std::uint64_t options = 0;
        std::string reason;
        bool active = true;
        std::optional<std::string> failure;  // what the handle reported
        bool operator==(const Record&) const = default;
    };

    std::unique_ptr<ProcessActivity> begin(std::uint64_t options, std::string reason) override {
        std::lock_guard lock(state_->mutex);
        state_->records.push_back(Record{options, std::move(reason), true, state_->refusal});
        return std::make_unique<Handle>(state_, state_->records.size() - 1);
    }

    // Activities begun from now on report this failure; none: they are honoured again.
    void refuseWith(std::optional<std::string> why) {
        std::lock_guard lock(state_->mutex);
        state_->refusal = std::move(why);
    }

    std::vector<Record> records() const {
        std::lock_guard lock(state_->mutex);
        return state_->records;
    }

  private:
    struct State {
        std::mutex mutex;  // guards records
        std::vector<Record> records;
        std::optional<std::string> refusal;
    };
    class Handle final : public ProcessActivity {
      public:
        Handle(std::shared_ptr<State> state, std::size_t index)
            : state_(std::move(state)), index_(index) {}
        ~Handle() override {
            std::lock_guard lock(state_->mutex);
            state_->records[index_].active = false;
        }
        std::optional<std::string> failure() const override {
            std::lock_guard lock(state_->mutex);
            return state_->records[index_].failure;
        }

      private:
        std::shared_ptr<State> state_;
        std::size_t index_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace nuvek
