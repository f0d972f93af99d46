#pragma once

#include <optional>
#include <vector>

#include "platform/Screens.h"
#include "platform/WindowRect.h"

namespace nuvek {

// Where the main window goes when it is shown: a frame on a screen large enough for it, sized
// to most of that screen within the window's limits, applied only when the current frame is
// far off. Screen coordinates (origin bottom-left, y up).
struct MainWindowPlacement {
    static constexpr double defaultWidth = 1120;
    static constexpr double defaultHeight = 760;
    static constexpr double minimumWidth = 1040;
    static constexpr double minimumHeight = 700;
    static constexpr double smallestUsableWidth = 900;
    static constexpr double smallestUsableHeight = 560;
    static constexpr WindowRect fallbackFrame{0, 0, 1440, 900};

    // The visible frame of the first screen at least 900 x 560, else the main screen's; the
    // fallback frame when there is no screen or the chosen one is too small.
    static WindowRect visibleFrame(const std::vector<ScreenInfo>& screens,
                                   const std::optional<ScreenInfo>& mainScreen);

    // 82 % of the frame, at least the minimum, at most the default size; centred in the frame.
    static WindowRect targetFrame(const WindowRect& visibleFrame, double minWidth = minimumWidth,
                                  double minHeight = minimumHeight);

    // Whether the window's current frame should give way to the target: never placed, much
    // larger than the target, below the minimum, or off the chosen screen.
    static bool shouldApply(const WindowRect& current, const WindowRect& target,
                            const WindowRect& visibleFrame, double minWidth = minimumWidth,
                            double minHeight = minimumHeight);

    // True when the two rectangles share some area (touching edges do not count).
    static bool intersects(const WindowRect& a, const WindowRect& b);
};

}  // namespace nuvek
