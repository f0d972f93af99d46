/*
 * Builds a repeating timer from one-shot items on the manual main queue: each run queues the next,
 * and the queued closure keeps the shared Timer alive.
 */
#include "platform/sim/ManualTimerQueue.h"

#include <algorithm>

namespace nuvek {

struct ManualTimerQueue::Timer {
    Work work;
    std::int64_t interval;
    WorkItemRef item = std::make_shared<WorkItem>();
};

WorkItemRef ManualTimerQueue::every(double firstDelaySeconds, double intervalSeconds, Work work) {
    auto timer = std::make_shared<Timer>(
        Timer{std::move(work), std::max<std::int64_t>(1, secondsToNanos(intervalSeconds))});
    const std::int64_t first = std::max<std::int64_t>(0, secondsToNanos(firstDelaySeconds));
    schedule(timer, mainQueue_.clock().uptimeNanos() + first);
    return timer->item;
}

void ManualTimerQueue::schedule(const std::shared_ptr<Timer>& timer, std::int64_t due) {
    const std::int64_t delay = std::max<std::int64_t>(0, due - mainQueue_.clock().uptimeNanos());
    // Whatever the main queue's item: cancelling the timer's own one is what stops it.
    static_cast<void>(mainQueue_.after(static_cast<double>(delay) / 1e9, [this, timer, due] {
        if (timer->item->isCancelled()) return;
        timer->work();
        // Checked again because the work may cancel its own timer.
        if (timer->item->isCancelled()) return;
        const std::int64_t now = mainQueue_.clock().uptimeNanos();
        // Due times already missed are skipped. With due 100, interval 10 and now 125, missed is 2
        // and the next due time is 130. The interval is at least 1, so the division is defined.
        const std::int64_t missed = std::max<std::int64_t>(0, now - due) / timer->interval;
        schedule(timer, due + timer->interval * (missed + 1));
    }));
}

}  // namespace nuvek
