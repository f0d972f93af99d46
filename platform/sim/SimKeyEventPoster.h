#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "platform/KeyEventPoster.h"

namespace nuvek {

// Records the synthetic events the program posts, in order. A test may make the creation of one
// event type fail, and may hand posted events on (to the simulated desktop, which acts on a few
// combinations, or to the simulated taps). Thread-safe; the listener runs without the lock.
class SimKeyEventPoster final : public KeyEventPoster {
  public:
    using Listener = std::function<void(const InputEvent&)>;

    bool post(const InputEvent& event) override {
        Listener listener;
        {
            std::lock_guard lock(mutex_);
            if (failingTypes_.count(event.type) != 0) return false;
            posted_.push_back(event);
            listener = listener_;
        }
        if (listener) listener(event);
        return true;
    }

    void setCreationFails(EventType type, bool fails) {
        std::lock_guard lock(mutex_);
        if (fails) {
            failingTypes_.insert(type);
        } else {
            failingTypes_.erase(type);
        }
    }
    void setListener(Listener listener) {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }
    std::vector<InputEvent> posted() const {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        posted_.clear();
    }

  private:
    mutable std::mutex mutex_;  // guards everything below
    std::set<EventType> failingTypes_;
    std::vector<InputEvent> posted_;
    Listener listener_;
};

}  // namespace nuvek
