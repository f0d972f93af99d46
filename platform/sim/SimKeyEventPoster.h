#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "platform/KeyEventPoster.h"
#include "platform/sim/RecentRing.h"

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
            posted_.push(event);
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
    // The program posts through this for as long as it runs: the latest postedKept events are
    // kept, oldest first (a sent shortcut is two events, so the last hundred or so presses).
    static constexpr std::size_t postedKept = 256;
    std::vector<InputEvent> posted() const {
        std::lock_guard lock(mutex_);
        return posted_.entries();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        posted_.clear();
    }

  private:
    mutable std::mutex mutex_;  // guards everything below
    std::set<EventType> failingTypes_;
    RecentRing<InputEvent> posted_{postedKept};
    Listener listener_;
};

}  // namespace nuvek
