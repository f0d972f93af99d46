/*
 * Computes window placement from plain rectangles, with no state kept between calls.
 * visibleFrame() picks the area, targetFrame() sizes and centres a window in it, and shouldApply()
 * compares the current window with both results.
 */
#include "shell/MainWindowPlacement.h"

#include <algorithm>

namespace nuvek {

namespace {

bool usable(const WindowRect& frame) {
    return frame.width >= MainWindowPlacement::smallestUsableWidth &&
           frame.height >= MainWindowPlacement::smallestUsableHeight;
}

}  // namespace

WindowRect MainWindowPlacement::visibleFrame(const std::vector<ScreenInfo>& screens,
                                             const std::optional<ScreenInfo>& mainScreen) {
    std::optional<WindowRect> chosen;
    for (const ScreenInfo& screen : screens) {
        if (usable(screen.visibleFrame)) {
            chosen = screen.visibleFrame;
            break;
        }
    }
    if (!chosen && mainScreen) chosen = mainScreen->visibleFrame;
    // The main screen's frame was taken unchecked, so its size is tested here.
    if (!chosen || !usable(*chosen)) return fallbackFrame;
    return *chosen;
}

WindowRect MainWindowPlacement::targetFrame(const WindowRect& frame, double minWidth,
                                            double minHeight) {
    // The default size is applied last and wins over a larger minimum. With the default limits, a
    // 1440 x 900 frame at the origin gives 1120 (from 1180.8) by 738, placed at (160, 81).
    const double width = std::min(std::max(minWidth, frame.width * 0.82), defaultWidth);
    const double height = std::min(std::max(minHeight, frame.height * 0.82), defaultHeight);
    const double midX = frame.x + frame.width / 2;
    const double midY = frame.y + frame.height / 2;
    return WindowRect{midX - width / 2, midY - height / 2, width, height};
}

bool MainWindowPlacement::shouldApply(const WindowRect& current, const WindowRect& target,
                                      const WindowRect& frame, double minWidth, double minHeight) {
    // The margins tolerate moderate enlargement: for a 1120 x 738 target, the window is replaced
    // above about 1254 wide or 856 high.
    return current == WindowRect{} || current.width > target.width * 1.12 ||
           current.height > target.height * 1.16 || current.width < minWidth ||
           current.height < minHeight || !intersects(current, frame);
}

bool MainWindowPlacement::intersects(const WindowRect& a, const WindowRect& b) {
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace nuvek
