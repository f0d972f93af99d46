/*
 * Sorts the events the tap delivers: each one passes, passes after being edited, or is swallowed
 * while the engine acts in its place. handleEvent runs its tests in a fixed order, from cheap
 * exits to the hot corner and last the verdict of transformScroll. A replacement goes to
 * postSyntheticScroll, which hands it to the smoothing loop or posts it at once. Both routes end
 * in postWheel, whose depth counter and marker let handleEvent know the engine's own output when
 * it comes back through the tap.
 */
#include "scroll/ScrollEngine.h"
#include "scroll/ScrollEngineArithmetic.h"
#include "scroll/ScrollEventTransform.h"
#include "scroll/ScrollLogFormat.h"
#include "shell/AppDiagnostics.h"

// The tap's callback on the tap thread: which wheel events pass, which the hot corner takes,
// which are rewritten in place and which are replaced by the engine's own pixel events; the one
// place where those events are made and posted; the per-event log lines.

namespace nuvek {

using scrolllog::decimal3;
using scrolllog::pair3;
using scrolllog::truth;

EventTap::Decision ScrollEngine::handleEvent(InputEvent& event) {
    if (event.type == EventType::tapDisabledByTimeout ||
        event.type == EventType::tapDisabledByUserInput) {
        // The system sends these two types in place of an input event once it has switched the tap
        // off. No wheel event arrives again until the tap is enabled, so this comes before the
        // test for the wheel type.
        const std::string reason = event.type == EventType::tapDisabledByTimeout
                                       ? "tapDisabledByTimeout"
                                       : "tapDisabledByUserInput";
        logLifecycle("scroll_eventtap_disabled", {{"reason", reason}});
        reenableEventTap(reason);
        return EventTap::Decision::pass;
    }
    if (event.type != EventType::scrollWheel) return EventTap::Decision::pass;

    // Logged before the engine's own events are sorted out, so those can show up in this line too.
    if (logDue(lastEventTapCallbackLogAt_)) {
        AppDiagnostics::log(
            "scroll_eventtap_callback",
            lifecycleFields(settings(),
                            {{"eventPoint", pair3(event.location.x, event.location.y)}}));
    }
    {
        // The lock covers only the look at the counter. No property of the event is consulted
        // here, so a wheel event that arrives during a post passes unchanged.
        std::lock_guard lock(syntheticPostingLock);
        if (syntheticPostingDepth_ > 0) return EventTap::Decision::pass;
    }
    // Catches an own event delivered after postWheel has lowered the depth again. Without it the
    // replacement would be transformed and replaced in turn, without end.
    if (event.sourceUserData == syntheticEventMarker) return EventTap::Decision::pass;

    const double dy = verticalDelta(event);
    const double dx = horizontalDelta(event);
    if (dy == 0 && dx == 0) return EventTap::Decision::pass;
    const ScrollEventTraits traits = ScrollEventTraits::of(event);
    // One consistent record for the whole event, whatever the main thread does meanwhile.
    const ScrollEngineSettings current = settings();

    // Comes before transformScroll, so over the corner the wheel changes the volume and scrolls
    // nothing. With the corner switched off, testHotCorner and its log lines are skipped
    // altogether.
    if (current.volumeHotCornerEnabled && testHotCorner(event, traits, dx, dy, current)) {
        logScrollDecision("volume_hotcorner", traits, current, event, dy, dx);
        handleVolumeHotCorner(event, traits, dy, current);
        return EventTap::Decision::swallow;
    }

    // Horizontal comes first here and in testHotCorner, vertical first in logScrollDecision. All
    // are doubles, so the compiler accepts a swapped pair.
    const ScrollTransform transform = transformScroll(current, traits, event.flags, dx, dy);
    switch (transform.kind) {
        case ScrollTransform::Kind::pass:
            // An empty decision means the event passes without a log line.
            if (!transform.decision.empty()) {
                logScrollDecision(transform.decision, traits, current, event, dy, dx);
            }
            return EventTap::Decision::pass;
        case ScrollTransform::Kind::redirect:
            // Works on the event itself; the pass that follows sends the changed event on, and
            // nothing is posted.
            redirectVerticalScrollToHorizontal(event, current.speed, transform.reversed,
                                               transform.accelerated);
            return EventTap::Decision::pass;
        case ScrollTransform::Kind::post:
            postSyntheticScroll(event, transform.x, transform.y, transform.smooth, current);
            logScrollDecision(transform.decision, traits, current, event, dy, dx);
            // The original must not go on, or the page would move by both it and its replacement.
            return EventTap::Decision::swallow;
    }
    return EventTap::Decision::pass;
}

void ScrollEngine::postSyntheticScroll(const InputEvent& event, double x, double y, bool smooth,
                                       const ScrollEngineSettings& settings) {
    SyntheticEventSource source;  // without one of its own: the system's default
    if (services_.poster) {
        if (auto fromEvent = services_.poster->sourceFromEvent(event)) {
            source = *fromEvent;
        } else if (auto hid = services_.poster->hidSystemSource()) {
            source = *hid;
        }
    }
    // The loop gets the unrounded distances, because it rounds frame by frame and carries the rest
    // along.
    if (smooth) {
        enqueueSmoothScroll(source, activeTapLocation(),
                            smoothScrollEasingFactor(settings.duration), x, y);
        return;
    }
    const std::int32_t wheelX = wheelEventValue(x);
    const std::int32_t wheelY = wheelEventValue(y);
    // A direct post has no later frame to carry a fraction into: x = 0.4 with y = -0.3 rounds to 0
    // on both axes and ends in a notice. One axis with a whole pixel is enough to post.
    if (wheelX == 0 && wheelY == 0) {
        notifyScrollFailure(roundedAwayText);
        return;
    }
    // The vertical amount goes first: wheel1 is the vertical axis and wheel2 the horizontal one,
    // as the y and x log fields show.
    postWheel(source, activeTapLocation(), wheelY, wheelX, "direct", threadName);
}

// Called from the tap thread for direct posts and from the smoothing queue for frames, so two
// posts can overlap. A counter copes with that where a flag would not: when the first of two ends,
// the depth goes from 2 to 1 and still counts as posting.
void ScrollEngine::postWheel(const SyntheticEventSource& source, EventTap::Location location,
                             std::int32_t wheel1, std::int32_t wheel2, std::string_view mode,
                             std::string_view thread) {
    {
        // Released again before the post, since handleEvent takes the same lock and would
        // otherwise wait for the whole post.
        std::lock_guard lock(syntheticPostingLock);
        ++syntheticPostingDepth_;
    }
    const std::int64_t started = nowNanos();
    std::optional<InputEvent> made;
    if (services_.poster) made = services_.poster->pixelScrollEvent(source, wheel1, wheel2);
    if (made) {
        // Has to be set before the post, because handleEvent compares the marker on the event it
        // is delivered.
        made->sourceUserData = syntheticEventMarker;
        services_.poster->post(*made, location);
        // The span covers making the event as well as posting it; 250000 ns are logged as 0.25 ms.
        const std::int64_t ended = nowNanos();
        if (logDue(smoothScrollLastPostLogAt_)) {
            AppDiagnostics::log(
                "scroll_smooth_synthetic_post_off_main",
                lifecycleFields(
                    settings(),
                    {{"mode", std::string(mode)},
                     {"tap", tapLocationName(location)},
                     {"x", std::to_string(wheel2)},
                     {"y", std::to_string(wheel1)},
                     {"durationMs", decimal3(static_cast<double>(ended - started) / 1e6)},
                     {"mainThread", truth(services_.mainQueue->isMainThread())},
                     {"thread", std::string(thread)}}));
        }
    } else {
        // Reached without a poster or when it made no event. There is no early return, so the
        // depth is still lowered below.
        notifyScrollFailure(cannotCreateText);
    }
    std::lock_guard lock(syntheticPostingLock);
    if (syntheticPostingDepth_ > 0) --syntheticPostingDepth_;
}

// The limit is checked first, so no field text is built for a line that will not be written.
void ScrollEngine::logScrollDecision(std::string_view decision, const ScrollEventTraits& traits,
                                     const ScrollEngineSettings& settings, const InputEvent& event,
                                     double dy, double dx) {
    if (!logDue(lastScrollDecisionLogAt_)) return;
    Fields fields = baseScrollFields(traits, settings);
    fields["decision"] = std::string(decision);
    for (auto& [key, value] : scrollEventFields(event, dy, dx)) fields[key] = std::move(value);
    AppDiagnostics::log("scroll_event", fields);
}

ScrollEngine::Fields ScrollEngine::baseScrollFields(const ScrollEventTraits& traits,
                                                    const ScrollEngineSettings& settings) const {
    Fields fields = lifecycleFields(settings);
    fields["instant"] = truth(traits.isInstant);
    fields["continuous"] = truth(traits.isContinuous);
    fields["phase"] = std::to_string(traits.scrollPhase);
    fields["momentum"] = std::to_string(traits.momentumPhase);
    fields["line"] =
        std::to_string(traits.lineDeltas[0]) + "," + std::to_string(traits.lineDeltas[1]);
    fields["point"] =
        std::to_string(traits.pointDeltas[0]) + "," + std::to_string(traits.pointDeltas[1]);
    fields["fixed"] = pair3(traits.fixedDeltas[0], traits.fixedDeltas[1]);
    return fields;
}

ScrollEngine::Fields ScrollEngine::scrollEventFields(const InputEvent& event, double dy,
                                                     double dx) {
    return {{"eventPoint", pair3(event.location.x, event.location.y)},
            {"rawVertical", decimal3(dy)},
            {"rawHorizontal", decimal3(dx)}};
}

}  // namespace nuvek
