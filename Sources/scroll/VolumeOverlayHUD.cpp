/*
 * Shows the volume panel and hides it again after a delay and a fade. show() queues showNow() on
 * the main queue, which creates the panel if needed, places it and schedules hide(); hide() starts
 * the fade, whose completion orders the panel out. Each show takes a new generation number, and
 * the later stages carry it along and stop when it is no longer current.
 */
#include "scroll/VolumeOverlayHUD.h"

#include <algorithm>
#include <utility>

namespace nuvek {

namespace {

// Squared distance from the point to the rectangle; 0 inside or on an edge.
double squaredDistance(const WindowRect& rect, ScreenPoint point) {
    // At most one of the two differences is positive, so the maximum is the gap on this axis, or 0
    // within the rectangle's span. A point 3 left of and 4 below it gives 9 + 16 = 25.
    const double dx = std::max({rect.x - point.x, 0.0, point.x - (rect.x + rect.width)});
    const double dy = std::max({rect.y - point.y, 0.0, point.y - (rect.y + rect.height)});
    return dx * dx + dy * dy;
}

bool holds(const WindowRect& rect, ScreenPoint point, double margin) {
    return point.x >= rect.x - margin && point.x <= rect.x + rect.width + margin &&
           point.y >= rect.y - margin && point.y <= rect.y + rect.height + margin;
}

}  // namespace

VolumeOverlayHUD::VolumeOverlayHUD(std::shared_ptr<MainQueue> mainQueue,
                                   std::shared_ptr<const Screens> screens, PanelFactory makePanel)
    : mainQueue_(std::move(mainQueue)),
      screens_(std::move(screens)),
      makePanel_(std::move(makePanel)) {}

VolumeOverlayHUD::~VolumeOverlayHUD() = default;

std::optional<ScreenInfo> VolumeOverlayHUD::screenForPoint(const std::vector<ScreenInfo>& screens,
                                                           ScreenPoint point) {
    std::vector<const ScreenInfo*> candidates;
    for (const ScreenInfo& screen : screens) {
        if (holds(screen.frame, point, 4)) candidates.push_back(&screen);
    }
    // A point outside every grown frame, for instance in a gap between displays, still gets the
    // nearest screen.
    if (candidates.empty()) {
        for (const ScreenInfo& screen : screens) candidates.push_back(&screen);
    }
    const ScreenInfo* nearest = nullptr;
    double best = 0;
    for (const ScreenInfo* screen : candidates) {
        const double distance = squaredDistance(screen->frame, point);
        // The strict comparison keeps the earlier screen on a tie, such as a point on an edge two
        // screens share.
        if (!nearest || distance < best) {
            nearest = screen;
            best = distance;
        }
    }
    if (!nearest) return std::nullopt;
    return *nearest;
}

void VolumeOverlayHUD::show(double percent) {
    mainQueue_->async([weak = std::weak_ptr<VolumeOverlayHUD*>(self_), percent] {
        // Locking keeps the shared pointer cell alive, not the HUD itself, so the HUD must not be
        // destroyed on another thread while this runs.
        if (auto hud = weak.lock()) (*hud)->showNow(percent);
    });
}

void VolumeOverlayHUD::showNow(double percent) {
    if (!panel_) {
        // A factory that yields nothing leaves panel_ empty, so the next show tries again.
        panel_ = makePanel_ ? makePanel_() : nullptr;
        if (!panel_) return;
    }
    panel_->setVolume(percent);

    std::optional<ScreenInfo> screen;
    const auto all = screens_ ? screens_->screens() : std::vector<ScreenInfo>{};
    const auto mouse = screens_ ? screens_->mouseLocation() : std::nullopt;
    if (!all.empty()) {
        // Without a mouse location the first screen is as good a guess as any.
        screen = mouse ? screenForPoint(all, *mouse) : all.front();
    } else if (screens_) {
        screen = screens_->mainScreen();
    }
    // With no screen known, the panel is shown wherever it last was.
    if (screen) {
        const WindowRect& visible = screen->visibleFrame;
        // Centres the panel by its own size: a visible frame of 1440 × 876 at the origin and a 220
        // × 76 panel give 610, 400.
        panel_->setFrameOrigin(visible.x + visible.width / 2 - panel_->width() / 2,
                               visible.y + visible.height / 2 - panel_->height() / 2);
    }
    // A show during a fade stops it here and makes its end a no-op.
    const std::uint64_t generation = ++generation_;
    panel_->setAlpha(1);
    panel_->orderFront();
    // Each show starts the full delay afresh. Should an older timer still fire, its generation is
    // outdated and hide() returns at once.
    hideWorkItem_ = ScopedWorkItem(
        mainQueue_->after(hideDelay, [weak = std::weak_ptr<VolumeOverlayHUD*>(self_), generation] {
            if (auto hud = weak.lock()) (*hud)->hide(generation);
        }));
}

void VolumeOverlayHUD::hide(std::uint64_t generation) {
    // A newer show has taken over the panel, so this timer must not fade it.
    if (!panel_ || generation != generation_) return;
    panel_->fadeOut(fadeDuration, [weak = std::weak_ptr<VolumeOverlayHUD*>(self_), generation] {
        auto hud = weak.lock();
        // Checked again because a show may have come during the fade; ordering out then would
        // remove the panel it has just brought back.
        if (!hud || generation != (*hud)->generation_) return;
        (*hud)->panel_->orderOut();
        (*hud)->hideWorkItem_.cancel();
    });
}

}  // namespace nuvek
