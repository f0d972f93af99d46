#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/WindowRect.h"

namespace nuvek {

// One display. Both rectangles are in screen coordinates: origin at the bottom-left corner of
// the primary display, y growing upward. The visible frame leaves out the menu bar and the Dock.
struct ScreenInfo {
    WindowRect frame;
    WindowRect visibleFrame;
    // The display's number ("NSScreenNumber" of its device description); none when the
    // description has none or holds something other than a number.
    std::optional<std::uint32_t> displayNumber;
    bool operator==(const ScreenInfo&) const = default;
};

// A point in screen coordinates (origin bottom-left of the primary display, y up).
struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The displays (NSScreen). Main thread only.
class Screens {
  public:
    virtual ~Screens() = default;

    // Every display; the first is the primary display (the one with the menu bar, origin 0,0).
    virtual std::vector<ScreenInfo> screens() const = 0;
    // The display holding the key window; nothing when there is no display.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    // Where the mouse pointer is; nothing when it cannot be told.
    virtual std::optional<ScreenPoint> mouseLocation() const { return std::nullopt; }
    // A display's bounds (CGDisplayBounds) in global display coordinates: origin at the top-left
    // corner of the primary display, y growing downward, as event locations are. Nothing for a
    // number no display has.
    virtual std::optional<WindowRect> displayBounds(std::uint32_t) const { return std::nullopt; }
    // Calls `handler` on the main thread whenever displays come, go or change their frames, until
    // the token goes. By value: an implementation keeps the handler; one that never reports
    // changes drops it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    [[nodiscard]] virtual ObserverToken observeChanges(std::function<void()>) { return {}; }
};

}  // namespace nuvek
