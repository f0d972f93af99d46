#include "platform/sim/SimEventTap.h"

#include <vector>

namespace nuvek {
namespace {

// The answer a deliverer waits for. Set when the callback ran, or with nothing when the work was
// dropped unrun (its loop stopped), so that no deliverer waits forever.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::optional<EventTap::Decision> decision;
    InputEvent event;

    void finish(std::optional<EventTap::Decision> result) {
        {
            std::lock_guard lock(mutex);
            if (done) return;
            done = true;
            decision = result;
        }
        answered.notify_all();
    }
};

// Owned by the work handed to the run loop: finishes the answer with nothing when the work is
// destroyed without having answered.
struct AnswerGuard {
    std::shared_ptr<PendingAnswer> answer;
    explicit AnswerGuard(std::shared_ptr<PendingAnswer> a) : answer(std::move(a)) {}
    AnswerGuard(const AnswerGuard&) = delete;
    AnswerGuard& operator=(const AnswerGuard&) = delete;
    ~AnswerGuard() { answer->finish(std::nullopt); }
};

}  // namespace

void SimEventTap::setEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        enabled_.store(enabled, std::memory_order_release);
    }
    changed_.notify_all();
}

void SimEventTap::invalidate() {
    {
        std::lock_guard lock(mutex_);
        invalidated_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
}

void SimEventTap::addToRunLoop(std::shared_ptr<RunLoop> loop) {
    {
        std::lock_guard lock(mutex_);
        runLoop_ = std::move(loop);
    }
    changed_.notify_all();
}

bool SimEventTap::hasRunLoop() const {
    std::lock_guard lock(mutex_);
    return runLoop_ != nullptr;
}

std::optional<EventTap::Decision> SimEventTap::deliver(InputEvent& event) {
    return deliverWhenReady(event, false);
}

std::optional<EventTap::Decision> SimEventTap::deliverWhenReady(InputEvent& event,
                                                                bool evenWhenDisabled) {
    std::shared_ptr<RunLoop> loop;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return runLoop_ || isInvalidated() || (!evenWhenDisabled && !isEnabled());
        });
        loop = runLoop_;
    }
    if (!loop || isInvalidated()) return std::nullopt;
    if (loop->isCurrent()) return callNow(event);

    auto answer = std::make_shared<PendingAnswer>();
    answer->event = event;
    auto guard = std::make_shared<AnswerGuard>(answer);
    const bool queued = loop->perform([this, guard] {
        PendingAnswer& pending = *guard->answer;
        if (isInvalidated()) return;  // the guard answers nothing
        const Decision decision = callNow(pending.event);
        pending.finish(decision);
    });
    guard.reset();  // from here only the queued work owns it
    if (!queued) return std::nullopt;

    std::unique_lock lock(answer->mutex);
    answer->answered.wait(lock, [&] { return answer->done; });
    if (answer->decision) event = answer->event;
    return answer->decision;
}

std::optional<EventTap::Decision> SimEventTap::disableBySystem(EventType reason) {
    setEnabled(false);
    InputEvent notice;
    notice.type = reason;
    return deliverWhenReady(notice, true);
}

namespace {

// The callbacks in progress on this thread, and what they asked to run after them.
thread_local int callbackDepth = 0;
thread_local std::vector<std::function<void()>> afterCallback;

}  // namespace

bool SimEventTap::runAfterCallback(std::function<void()> work) {
    if (callbackDepth == 0) return false;
    afterCallback.push_back(std::move(work));
    return true;
}

EventTap::Decision SimEventTap::callNow(InputEvent& event) {
    if (isInvalidated() || !callback_) return Decision::pass;
    ++callbackDepth;
    const Decision decision = callback_(event);
    --callbackDepth;
    if (callbackDepth == 0 && !afterCallback.empty()) {
        // Taken out first: the work may post again, from outside any callback now.
        std::vector<std::function<void()>> work;
        work.swap(afterCallback);
        for (auto& item : work) item();
    }
    return decision;
}

}  // namespace nuvek
