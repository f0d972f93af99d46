#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/HotKeyCenter.h"
#include "platform/MainQueue.h"
#include "platform/sim/RecentRing.h"

namespace nuvek {

// The Carbon hot-key registry of the simulated desktop. A test can make it refuse combinations,
// press and release registered ones (the events reach the handler on the main queue, like
// Carbon's) and hand the handler any event at all.
class SimHotKeyCenter final : public HotKeyCenter {
  public:
    struct Registered {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        HotKeyID id;
        HotKeyRef ref;
        bool operator==(const Registered&) const = default;
    };

    explicit SimHotKeyCenter(MainQueue& mainQueue) : mainQueue_(mainQueue) {}

    HandlerInstallation installHandler(Handler handler) override;
    Status removeHandler(HandlerRef ref) override;
    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                HotKeyID id) override;
    Status unregisterHotKey(HotKeyRef ref) override;

    // What installHandler() answers from now on (a non-zero status installs nothing).
    void setHandlerInstallStatus(Status status);
    // Makes registering this combination fail: with `status` when it is non-zero, otherwise with
    // status 0 but no reference.
    void refuse(std::uint32_t keyCode, std::uint32_t modifiers, Status status);
    void stopRefusing(std::uint32_t keyCode, std::uint32_t modifiers);

    // Queues a pressed (or released) event for the registered combination on the main queue;
    // false when nothing is registered for it. The id is the one registered at the time of the
    // press, as in the system's own event.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);
    bool release(std::uint32_t keyCode, std::uint32_t modifiers);
    // Queues an arbitrary event (any kind, any signature, or no id) for the handlers. Events go to
    // the most recently installed handler.
    void post(Event event);

    // The program uses this registry for as long as it runs, so it keeps only what is live and a
    // short record of the latest answers.
    static constexpr std::size_t handlerResultsKept = 64;

    std::vector<Registered> registrations() const;
    std::size_t handlerCount() const;
    // The statuses the handler returned for the latest deliveries (at most handlerResultsKept),
    // oldest first.
    std::vector<Status> handlerResults() const;

  private:
    bool queueFor(std::uint32_t keyCode, std::uint32_t modifiers, EventKind kind);
    void deliver(const Event& event);

    MainQueue& mainQueue_;
    mutable std::mutex mutex_;                              // guards everything below
    std::vector<std::pair<HandlerRef, Handler>> handlers_;  // newest last
    Status handlerInstallStatus_ = noErr;
    std::vector<Registered> registered_;
    std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, Status>> refusals_;
    RecentRing<Status> handlerResults_{handlerResultsKept};
    std::uint64_t nextRef_ = 1;
};

}  // namespace nuvek
