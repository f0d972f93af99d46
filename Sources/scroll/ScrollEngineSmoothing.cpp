/*
 * Spreads each wheel input over a run of ever smaller pixel events. enqueueSmoothScroll leaves the
 * input in the buffer, drainSmoothInputs takes it out on the smoothing queue, smoothInput folds it
 * into the motion and starts the timer, and smoothFrame posts one step at a time until it stops
 * the timer itself. The hand-off buffer, its count and smoothConsumerActive_ are shared between
 * threads under handOffLock. The motion state and its counters have no lock and belong to the
 * smoothing queue.
 */
#include <algorithm>
#include <cmath>

#include "scroll/ScrollEngine.h"
#include "scroll/ScrollEngineArithmetic.h"
#include "scroll/ScrollLogFormat.h"
#include "shell/AppDiagnostics.h"

// The smoothing loop on its own queue: each input sets a target distance per axis, and a frame
// every 8 ms posts a fixed fraction of what remains, carrying sub-pixel remainders, until what
// is left falls inside the dead zone.
//
// The tap thread hands inputs over through a small fixed buffer instead of a queued block each:
// a block is queued only when nothing would take the buffer otherwise (no frame timer runs, no
// drain is queued), so a wheel turning while a motion runs costs the tap thread no heap.

namespace nuvek {

using scrolllog::decimal3;

void ScrollEngine::enqueueSmoothScroll(const SyntheticEventSource& source,
                                       EventTap::Location location, double factor, double x,
                                       double y) {
    // Decided under the lock but acted on after it, so the queue is never called with handOffLock
    // held.
    bool queueDrain = false;
    {
        std::lock_guard lock(handOffLock);
        if (handOffCount_ < handOff_.size()) {
            // The final 1 is the merged count: the entry stands for one wheel input so far.
            handOff_[handOffCount_++] = SmoothInput{source, location, factor, x, y, 1};
        } else {
            // Full: the newest waiting input takes this one in, so no distance is lost.
            SmoothInput& newest = handOff_[handOffCount_ - 1];
            newest.source = source;
            newest.location = location;
            newest.factor = factor;
            // Distances add up with their signs, so a waiting 10 and a new -4 become 6; source,
            // location and factor are those of the latest input.
            newest.x += x;
            newest.y += y;
            ++newest.merged;
        }
        // Set from the moment a drain is queued until the motion ends or a drain finds nothing to
        // do. While it is set, something on the smoothing queue will still look into the buffer.
        if (!smoothConsumerActive_) {
            smoothConsumerActive_ = true;
            queueDrain = true;
        }
    }
    if (queueDrain && smoothingQueue_) {
        smoothingQueue_->async([weak = weak()] {
            if (auto self = weak.lock()) (*self)->drainSmoothInputs();
        });
    }
}

// Runs as a block of its own to start a motion, and at the head of every frame while one runs. The
// entries are copied out so that the tap thread waits for the copy at most, not for the work on
// them.
void ScrollEngine::drainSmoothInputs() {
    std::array<SmoothInput, handOffCapacity> taken;
    std::size_t count = 0;
    {
        std::lock_guard lock(handOffLock);
        count = handOffCount_;
        std::copy_n(handOff_.begin(), count, taken.begin());
        handOffCount_ = 0;
        // Nothing taken and no frame to come: the next input must queue a drain.
        if (count == 0 && !smoothTimer_) smoothConsumerActive_ = false;
    }
    // Order matters, as smoothInput compares the direction of each input with the one before.
    for (std::size_t i = 0; i < count; ++i) smoothInput(taken[i]);
}

void ScrollEngine::smoothInput(const SmoothInput& input) {
    smoothCounters_.queuedInputs += input.merged;
    // Read before the timer is started below, so it tells whether this input joined a motion
    // already under way.
    const bool running = static_cast<bool>(smoothTimer_);
    smoothSource_ = input.source;
    hasSmoothSource_ = true;
    smoothTapLocation_ = input.location;
    smoothTransition_ = input.factor;

    bool continued = false;
    const auto axis = [&continued](double value, double& delta, double& buffer, double& current,
                                   double& remainder) {
        // The product is positive only when this input and the previous one point the same way.
        // Then the target moves on: with 30 as target, 20 covered and 10 new, 20 remain.
        if (value * delta > 0) {
            buffer += value;
            continued = true;
        } else {
            // A first input, a reversal or a zero on this axis starts afresh. With 10 still to go,
            // an input of -10 leaves -10, not 0, so a reversal takes effect at once.
            buffer = value;
            current = 0;
            remainder = 0;
        }
    };
    axis(input.x, smoothDelta_.x, smoothBuffer_.x, smoothCurrent_.x, smoothRemainder_.x);
    axis(input.y, smoothDelta_.y, smoothBuffer_.y, smoothCurrent_.y, smoothRemainder_.y);
    if (continued || running) ++smoothCounters_.coalescedInputs;
    // Must follow both axis calls, which compare against the previous input's direction.
    smoothDelta_ = {input.x, input.y};

    if (logDue(smoothScrollLastInputLogAt_)) {
        AppDiagnostics::log("scroll_smooth_input_enqueued",
                            smoothScrollDiagnosticFields("input", 0, input.x, input.y,
                                                         {{"coalesced", running ? "true" : "false"},
                                                          {"thread", "smooth-scroll"}}));
    }
    startSmoothScrollTimerIfNeeded();
}

void ScrollEngine::startSmoothScrollTimerIfNeeded() {
    // A running timer is left alone, so a new input does not disturb the frame rhythm.
    if (smoothTimer_ || !smoothingQueue_) return;
    smoothTimer_ = smoothingQueue_->every(0, frameInterval, [weak = weak()] {
        if (auto self = weak.lock()) (*self)->smoothFrame();
    });
}

void ScrollEngine::smoothFrame() {
    // Inputs handed over since the last frame count before it.
    drainSmoothInputs();
    // Without a timer there is no motion, so a frame that comes late posts nothing and counts
    // nothing. An input just drained would have started one.
    if (!smoothTimer_) return;

    const std::int64_t now = nowNanos();
    // The first frame of a motion has no predecessor; its interval of 0 stays out of the sums
    // below.
    const double interval =
        smoothLastFrameAt_ ? static_cast<double>(now - *smoothLastFrameAt_) / 1e9 : 0.0;
    smoothLastFrameAt_ = now;
    SmoothingCounters& c = smoothCounters_;
    ++c.frameCount;
    if (interval > 0) {
        c.frameIntervalTotal += interval;
        c.maxFrameInterval = std::max(c.maxFrameInterval, interval);
    }
    if (interval > slowFrameInterval) {
        ++c.slowFrames;
        // With 8 ms frames a gap of 25 ms rounds to 3 frames, so 2 were missed. A slow gap that
        // rounds to a single frame still counts as 1.
        c.droppedFrames += std::max<std::int64_t>(
            static_cast<std::int64_t>(std::round(interval / frameInterval)) - 1, 1);
    }

    // The step shrinks with the distance left: 100 pixels at a factor of 0.2 give 20, then 16,
    // then 12.8.
    const double partX = (smoothBuffer_.x - smoothCurrent_.x) * smoothTransition_;
    const double partY = (smoothBuffer_.y - smoothCurrent_.y) * smoothTransition_;
    smoothCurrent_.x += partX;
    smoothCurrent_.y += partY;
    // The rounding error goes into the next frame, so the posted total follows the motion. A step
    // of 12.8 posts 13 and leaves -0.2; the next step of 10.24 then sums to 10.04, posts 10 and
    // leaves 0.04.
    const double sumX = partX + smoothRemainder_.x;
    const double sumY = partY + smoothRemainder_.y;
    const std::int32_t outX = wheelEventValue(sumX);
    const std::int32_t outY = wheelEventValue(sumY);
    smoothRemainder_.x = sumX - outX;
    smoothRemainder_.y = sumY - outY;

    if (outX != 0 || outY != 0) {
        ++c.generatedEvents;
        postWheel(hasSmoothSource_ ? smoothSource_ : SyntheticEventSource{}, smoothTapLocation_,
                  outY, outX, "smooth", smoothingQueueLabel);
    } else {
        // The motion goes on all the same: steps of 0.3 and 0.27 post nothing and then 1 pixel.
        ++c.zeroOutputFrames;
        ++c.droppedFrames;
    }

    if (logDue(smoothScrollLastStatsLogAt_)) {
        AppDiagnostics::log("scroll_smooth_frame_stats",
                            smoothScrollDiagnosticFields("frame", interval, sumX, sumY,
                                                         {{"thread", "smooth-scroll"}}));
    }

    const double remaining = std::max(std::abs(smoothBuffer_.x - smoothCurrent_.x),
                                      std::abs(smoothBuffer_.y - smoothCurrent_.y));
    // Both must be small: the distance still to cover, and this frame's amount including the
    // carried remainder. Either one alone could end the motion with visible movement outstanding.
    if (remaining <= deadZone && std::max(std::abs(sumX), std::abs(sumY)) <= deadZone) {
        // The pixels still owed, less than the dead zone, are dropped.
        stopSmoothScrollTimer();
        bool more = false;
        {
            // An input handed over since the drain at the top found smoothConsumerActive_ set and
            // queued no drain. Checking the count and lowering the flag under one lock keeps it
            // from being stranded.
            std::lock_guard lock(handOffLock);
            more = handOffCount_ > 0;
            if (!more) smoothConsumerActive_ = false;
        }
        // The flag is still set here, as this call is the consumer; smoothInput starts a new timer
        // on the cleared state.
        if (more) drainSmoothInputs();
    }
}

void ScrollEngine::stopSmoothScrollTimer() {
    if (smoothTimer_) {
        smoothTimer_->cancel();
        smoothTimer_.reset();
    }
    // Has to come before the resets below, or the closing line would report zeros. It is written
    // whatever the log limit says, and the stored time makes the next frame line wait.
    if (AppDiagnostics::isEnabled()) {
        smoothScrollLastStatsLogAt_.store(nowNanos());
        AppDiagnostics::log(
            "scroll_smooth_frame_stats",
            smoothScrollDiagnosticFields("stop", 0, 0, 0, {{"thread", "smooth-scroll"}}));
    }
    // A zero direction makes the next input take the fresh start in smoothInput.
    smoothDelta_ = {};
    smoothRemainder_ = {};
    smoothCurrent_ = {};
    smoothBuffer_ = {};
    hasSmoothSource_ = false;
    smoothCounters_ = {};
    // Otherwise the pause between two motions would count as one very slow frame.
    smoothLastFrameAt_.reset();
}

// Only queues the cancelling, because the motion state may be touched on the smoothing queue
// alone. Frames that run ahead of the block can still post after this returns.
void ScrollEngine::cancelSmoothScroll() {
    if (!smoothingQueue_) return;
    smoothingQueue_->async([weak = weak()] {
        auto self = weak.lock();
        if (!self) return;
        ScrollEngine& engine = **self;
        {
            // Inputs not taken yet belong to the motion being cancelled.
            std::lock_guard lock(engine.handOffLock);
            engine.handOffCount_ = 0;
            // The timer is about to go, so the next input has to queue a drain of its own.
            engine.smoothConsumerActive_ = false;
        }
        engine.stopSmoothScrollTimer();
    });
}

// Reads the motion state without a lock, so it must be called on the smoothing queue.
ScrollEngine::Fields ScrollEngine::smoothScrollDiagnosticFields(std::string_view reason,
                                                                double interval, double outputX,
                                                                double outputY,
                                                                const Fields& extra) const {
    const SmoothingCounters& c = smoothCounters_;
    const ScrollEngineSettings current = settings();
    Fields fields{
        {"reason", std::string(reason)},
        {"device", "mouse"},
        {"mode", current.smooth ? "smooth" : "direct"},
        {"computeThread", "smooth-scroll-queue"},
        {"postThread", "smooth-scroll-queue"},
        {"postingPath", "CGEvent.post"},
        {"queueLength", decimal3(std::max(smoothBuffer_.x - smoothCurrent_.x,
                                          smoothBuffer_.y - smoothCurrent_.y))},
        {"queuedInputs", std::to_string(c.queuedInputs)},
        {"coalescedInputs", std::to_string(c.coalescedInputs)},
        {"frameCount", std::to_string(c.frameCount)},
        {"generatedEvents", std::to_string(c.generatedEvents)},
        {"droppedFrames", std::to_string(c.droppedFrames)},
        {"slowFrames", std::to_string(c.slowFrames)},
        {"zeroOutputFrames", std::to_string(c.zeroOutputFrames)},
        {"frameIntervalMs", decimal3(interval * 1000)},
        {"avgFrameIntervalMs",
         decimal3(c.frameCount < 1
                      ? 0
                      : c.frameIntervalTotal / static_cast<double>(c.frameCount) * 1000)},
        {"maxFrameIntervalMs", decimal3(c.maxFrameInterval * 1000)},
        {"buffer", decimal3(smoothBuffer_.x) + "," + decimal3(smoothBuffer_.y)},
        {"current", decimal3(smoothCurrent_.x) + "," + decimal3(smoothCurrent_.y)},
        {"output", decimal3(outputX) + "," + decimal3(outputY)},
    };
    // emplace keeps a key that is already there, so the lifecycle fields never replace those
    // above, whereas the caller's extra fields overwrite any of the same name.
    for (auto& [key, value] : lifecycleFields(current)) fields.emplace(key, std::move(value));
    for (auto& [key, value] : extra) fields[key] = value;
    return fields;
}

}  // namespace nuvek
