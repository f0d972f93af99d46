#pragma once

#include <functional>

#include "platform/WindowRect.h"

namespace nuvek {

// What the volume HUD needs of its panel: a borderless, non-activating panel above everything
// that ignores the mouse, holding the volume view. Made on the first show and kept; main thread
// only. The Qt panel implements it.
class VolumeHUDPanel {
  public:
    virtual ~VolumeHUDPanel() = default;

    // The panel's size (220 × 76 points).
    virtual double width() const = 0;
    virtual double height() const = 0;
    // The view's volume; false when the view is gone (the panel is then shown without it).
    virtual bool setVolume(double percent) = 0;
    // Screen coordinates, origin bottom-left; the size stays.
    virtual void setFrameOrigin(double x, double y) = 0;
    virtual void setAlpha(double alpha) = 0;
    // In front, without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Fades the alpha to 0 over `seconds`; `completion` runs on the main thread at the end. A
    // setAlpha() meanwhile stops the fade; its completion may then run or not.
    virtual void fadeOut(double seconds, std::function<void()> completion) = 0;
};

}  // namespace nuvek
