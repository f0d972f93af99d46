#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Screens.h"
#include "platform/WindowRect.h"
#include "rules/WindowPreset.h"

namespace nuvek {

// The pure geometry of the window presets. Window rectangles are in Accessibility coordinates
// (origin top-left of the primary display, y down); screen frames in screen coordinates (origin
// bottom-left of the primary display, y up). The two meet through the primary display's height.
namespace windowgeometry {

inline constexpr double placementTolerance = 18;
inline constexpr double maximizedSlackX = 24;
inline constexpr double maximizedSlackY = 36;
inline constexpr double maximizedOvershoot = 24;

inline double maxX(const WindowRect& r) {
    return r.x + r.width;
}
inline double maxY(const WindowRect& r) {
    return r.y + r.height;
}
inline double midX(const WindowRect& r) {
    return r.x + r.width / 2;
}
inline double midY(const WindowRect& r) {
    return r.y + r.height / 2;
}

// The height the two coordinate spaces turn around: the primary display's top edge.
double primaryHeight(const std::vector<ScreenInfo>& screens);

// The visible frame of a display as a rectangle in Accessibility coordinates.
WindowRect targetArea(const ScreenInfo& screen, double primaryHeight);

// Index of the first display whose frame holds the rectangle's midpoint.
std::optional<std::size_t> screenIndexContaining(const std::vector<ScreenInfo>& screens,
                                                 const WindowRect& rect, double primaryHeight);

// Where a preset puts a window of frame `current` in the area; none for minimize.
std::optional<WindowRect> presetTarget(WindowPreset preset, const WindowRect& area,
                                       const WindowRect& current);

bool isVisuallyMaximized(const WindowRect& frame, const WindowRect& area);

// Whether a frame read back counts as the requested one: within the tolerance of the target, or
// (with a maximize rectangle) filling that rectangle without reaching far past it.
bool matchesRequestedFrame(const std::optional<WindowRect>& frame, const WindowRect& requested,
                           const std::optional<WindowRect>& maximizeFrame,
                           double tolerance = placementTolerance);

// The stored text of a restore frame: "x,y,width,height", three decimals each.
std::string restoreFrameText(const WindowRect& frame);
// A stored text read back: exactly four finite decimal numbers with a positive size.
std::optional<WindowRect> parseRestoreFrame(std::string_view text);

}  // namespace windowgeometry
}  // namespace nuvek
