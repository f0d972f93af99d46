#pragma once

#include "platform/SerialQueue.h"
#include "platform/WorkItem.h"

namespace nuvek {

// A serial queue that also runs repeating timers, their work in turn with the queue's other work.
class TimerSerialQueue : public SerialQueue {
  public:
    // Runs `work` on this queue `firstDelaySeconds` from now (0: at once), then every
    // `intervalSeconds`, until the returned item is cancelled. Fires a late timer missed are not
    // made up: it fires once, then keeps to its schedule.
    [[nodiscard]] virtual WorkItemRef every(double firstDelaySeconds, double intervalSeconds,
                                            Work work) = 0;
};

}  // namespace nuvek
