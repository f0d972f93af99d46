#pragma once

#include <memory>

#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"

namespace nuvek::test {

// A virtual clock and the main queue that runs on it. The clock is shared so that facilities
// configured with a shared clock (the events log) can hold it.
struct VirtualTime {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ManualMainQueue queue{*clock};

    void advance(double seconds) { queue.advance(seconds); }
    double now() const { return clock->uptime(); }
};

}  // namespace nuvek::test
