#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ScrollEventPoster.h"
#include "platform/sim/RecentRing.h"
#include "platform/sim/SimEventTaps.h"

namespace nuvek {

// The synthetic scroll events of the simulated desktop. Each post is recorded (the latest
// `kept` ones; none with 0, as the program and the benchmarks keep) and, when it is given the
// desktop's input stream, sent through the taps from the posting location on: a post made inside
// a tap's callback reaches the taps once that callback has returned, as the system's does; any
// other post waits for the taps' answers. A test makes each step fail on demand. Thread-safe.
class SimScrollEventPoster final : public ScrollEventPoster {
  public:
    struct Post {
        InputEvent event;
        EventTap::Location location;
    };

    explicit SimScrollEventPoster(std::shared_ptr<SimEventTaps> taps = nullptr,
                                  std::size_t kept = 4096);

    std::optional<SyntheticEventSource> sourceFromEvent(const InputEvent& event) override;
    std::optional<SyntheticEventSource> hidSystemSource() override;
    std::optional<InputEvent> pixelScrollEvent(const SyntheticEventSource& source,
                                               std::int32_t wheel1, std::int32_t wheel2) override;
    void post(const InputEvent& event, EventTap::Location location) override;

    void setSourceFromEventFails(bool fails) { sourceFromEventFails_.store(fails); }
    void setHidSourceFails(bool fails) { hidSourceFails_.store(fails); }
    void setCreationFails(bool fails) { creationFails_.store(fails); }

    std::vector<Post> posts() const;
    std::size_t postCount() const { return postCount_.load(); }
    void clear();

  private:
    const std::shared_ptr<SimEventTaps> taps_;
    std::atomic<bool> sourceFromEventFails_{false};
    std::atomic<bool> hidSourceFails_{false};
    std::atomic<bool> creationFails_{false};
    std::atomic<std::uint64_t> nextHandle_{1};
    std::atomic<std::size_t> postCount_{0};
    mutable std::mutex mutex_;  // guards posts_
    const bool keeps_;
    RecentRing<Post> posts_;
};

}  // namespace nuvek
