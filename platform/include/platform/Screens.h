#pragma once

#include <optional>
#include <vector>

#include "platform/WindowRect.h"

namespace nuvek {

// One display. Both rectangles are in screen coordinates: origin at the bottom-left corner of
// the primary display, y growing upward. The visible frame leaves out the menu bar and the Dock.
struct ScreenInfo {
    WindowRect frame;
    WindowRect visibleFrame;
    bool operator==(const ScreenInfo&) const = default;
};

// The displays (NSScreen). Main thread only.
class Screens {
  public:
    virtual ~Screens() = default;

    // Every display; the first is the primary display (the one with the menu bar, origin 0,0).
    virtual std::vector<ScreenInfo> screens() const = 0;
    // The display holding the key window; nothing when there is no display.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
};

}  // namespace nuvek
