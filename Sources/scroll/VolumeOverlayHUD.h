#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/MainQueue.h"
#include "platform/Screens.h"
#include "platform/WorkItem.h"
#include "scroll/VolumeHUDPanel.h"

namespace nuvek {

// The program's own volume panel: shown on the screen the mouse is on, centred on that
// screen's visible frame, hidden 0.46 s after the last show with a 0.16 s fade. A show during
// the fade cancels it: the panel stays for its own 0.46 s, and the older fade's end does nothing.
class VolumeOverlayHUD {
  public:
    using PanelFactory = std::function<std::unique_ptr<VolumeHUDPanel>()>;

    static constexpr double hideDelay = 0.46;
    static constexpr double fadeDuration = 0.16;

    VolumeOverlayHUD(std::shared_ptr<MainQueue> mainQueue, std::shared_ptr<const Screens> screens,
                     PanelFactory makePanel);
    ~VolumeOverlayHUD();
    VolumeOverlayHUD(const VolumeOverlayHUD&) = delete;
    VolumeOverlayHUD& operator=(const VolumeOverlayHUD&) = delete;

    // From any thread; the work always runs later on the main queue.
    void show(double percent);

    // The screen the panel goes to for a mouse at `point`: among the screens whose frame, grown
    // by 4 points on every side, holds it (else among all), the nearest; the first on a tie.
    static std::optional<ScreenInfo> screenForPoint(const std::vector<ScreenInfo>& screens,
                                                    ScreenPoint point);

  private:
    void showNow(double percent);
    void hide(std::uint64_t generation);

    std::shared_ptr<MainQueue> mainQueue_;
    std::shared_ptr<const Screens> screens_;
    PanelFactory makePanel_;
    std::unique_ptr<VolumeHUDPanel> panel_;
    ScopedWorkItem hideWorkItem_;
    // Raised by each show: a fade that ends after a newer show leaves the panel alone.
    std::uint64_t generation_ = 0;
    // Queued work and fade completions hold this weakly: nothing runs once the HUD is gone.
    std::shared_ptr<VolumeOverlayHUD*> self_ = std::make_shared<VolumeOverlayHUD*>(this);
};

}  // namespace nuvek
