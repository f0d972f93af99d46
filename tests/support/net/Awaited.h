#pragma once

#include <chrono>
#include <future>
#include <optional>

#include "platform/Expected.h"

namespace nuvek::test {

// The one result of a completion that runs on another thread. Waiting is for a real event (a
// network answer), bounded so that a lost completion fails the test instead of hanging it.
template <class T>
class Awaited {
  public:
    // The completion to hand over; call it at most once.
    auto completion() {
        return [this](Expected<T> result) { promise_.set_value(std::move(result)); };
    }
    // The result, or nothing when none came within `limit`.
    std::optional<Expected<T>> wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
        if (future_.wait_for(limit) != std::future_status::ready) return std::nullopt;
        return future_.get();
    }

  private:
    std::promise<Expected<T>> promise_;
    std::future<Expected<T>> future_ = promise_.get_future();
};

}  // namespace nuvek::test
