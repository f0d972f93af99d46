/*
 * Turns wheel movement over a screen corner into volume changes. testHotCorner decides on the tap
 * thread whether an event belongs to the corner, and handleVolumeHotCorner sends its change to the
 * main queue. There the changes add up in pendingVolumeDelta_ until flushVolume applies the sum.
 * That sum and volumeFlushScheduled_ have no lock: they are touched only in main queue blocks, and
 * must stay there.
 */
#include <cmath>

#include "scroll/ScrollEngine.h"
#include "scroll/ScrollLogFormat.h"
#include "scroll/VolumeFeedbackPresenter.h"
#include "scroll/VolumeHotCorner.h"
#include "shell/AppDiagnostics.h"

// The volume hot corner: the test on the tap thread, the hand-off of each change to the main
// thread, and the flush there that applies a burst of changes at once and shows the feedback.

namespace nuvek {

using scrolllog::decimal3;
using scrolllog::formatRect;

bool ScrollEngine::testHotCorner(const InputEvent& event, const ScrollEventTraits& traits,
                                 double dx, double dy, const ScrollEngineSettings& settings) {
    // The pointer is null until a snapshot has been published; the empty one then stands in, so
    // the test needs no null case.
    const ScreenSnapshot* screens = screenSnapshot_.load(std::memory_order_acquire);
    static const ScreenSnapshot none;
    const VolumeHotCorner::Result result =
        VolumeHotCorner::test(screens ? *screens : none, event.location, dx, dy, traits,
                              settings.volumeHotCornerWidthRatio);
    // Hits and misses have separate log limits, so a stream of misses cannot use up the slot of a
    // hit.
    if (!logDue(result.hit ? lastHotCornerHitLogAt_ : lastHotCornerMissLogAt_)) return result.hit;

    Fields fields = baseScrollFields(traits, settings);
    for (auto& [key, value] : scrollEventFields(event, dy, dx)) fields[key] = std::move(value);
    fields["reason"] = std::string(result.reason);
    const ScreenSnapshot::Screen* screen = result.screen;
    fields["screenFrame"] = screen ? formatRect(screen->frame) : "none";
    fields["visibleFrame"] = screen ? formatRect(screen->visibleFrame) : "none";
    fields["displayBounds"] = screen && screen->hasBounds ? formatRect(screen->bounds) : "none";
    fields["hotWidth"] = screen ? decimal3(result.hotWidth) : "none";
    fields["hotHeight"] = screen ? decimal3(result.hotHeight) : "none";
    AppDiagnostics::log(result.hit ? "scroll_hotcorner_hit" : "scroll_hotcorner_miss", fields);
    return result.hit;
}

void ScrollEngine::handleVolumeHotCorner(const InputEvent& event, const ScrollEventTraits& traits,
                                         double verticalDelta,
                                         const ScrollEngineSettings& settings) {
    const bool trackpadLike = traits.isTrackpadLike();
    // In points of the 0 to 100 volume scale, as flushVolume adds it straight to the current
    // volume.
    const double change =
        VolumeHotCorner::change(verticalDelta, settings.volumeStep, event.flags, trackpadLike);
    const double delay = VolumeHotCorner::flushDelay(trackpadLike);
    // Captures the numbers by value and the engine weakly: the event is not needed later, and a
    // block that outlives the engine does nothing.
    services_.mainQueue->async([weak = weak(), change, delay] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->pendingVolumeDelta_ += change;
        (*self)->scheduleVolumeFlush(delay);
    });
}

void ScrollEngine::scheduleVolumeFlush(double delay) {
    // The flush already queued takes this change too, at its own time.
    if (volumeFlushScheduled_) return;
    // Stays set until flushVolume runs: three changes of 2 within the delay end in one flush of 6.
    volumeFlushScheduled_ = true;
    static_cast<void>(services_.mainQueue->after(delay, [weak = weak()] {
        if (auto self = weak.lock()) (*self)->flushVolume();
    }));
}

void ScrollEngine::flushVolume() {
    // Flag and sum are cleared before any early return. A flag left set after a failed read would
    // keep every later change from being flushed.
    volumeFlushScheduled_ = false;
    const double change = pendingVolumeDelta_;
    pendingVolumeDelta_ = 0;
    // A sum this small is dropped, not kept for later, since the pending value is already 0.
    if (std::abs(change) < 0.15) return;
    const auto current = volumeController_.currentVolume();
    if (!current) {
        if (onNotice_) onNotice_(std::string(noVolumeText));
        return;
    }
    double volume = *current + change;
    if (volume <= 0) volume = 0;
    // A volume of 97 with a change of 6 gives 103 and is set to 100. At the limit the volume is
    // still set and the feedback still shown.
    if (volume > 100) volume = 100;
    if (!volumeController_.setVolume(volume)) {
        if (onNotice_) onNotice_(std::string(noVolumeText));
        return;
    }
    if (services_.localCenter && services_.workspace) {
        VolumeFeedbackPresenter::show(volume, volumeAlert_, volumeHUD_, "hotcorner",
                                      *services_.localCenter, *services_.workspace);
    }
}

}  // namespace nuvek
