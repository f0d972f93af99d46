/*
 * Tells whether a wheel event lies in a screen's top-right volume corner, and how far it moves the
 * volume. test() first rejects movements of the wrong kind, then walks the screens in order and
 * returns at the first corner that holds the pointer. Along the way it remembers a reference
 * screen, so that a miss can still report a screen and its corner size.
 */
#include "scroll/VolumeHotCorner.h"

#include <algorithm>
#include <cmath>

#include "scroll/ScrollEventTransform.h"

namespace nuvek {

double VolumeHotCorner::hotWidth(double screenWidth, double widthRatio) {
    const double width = screenWidth * widthRatio;
    // Written as a negation so that NaN also gives the minimum. With a ratio of 0.1, a width of
    // 1440 gives 144, 500 gives 56 and 2560 gives 180.
    if (!(width > 56)) return 56;
    return std::min(width, 180.0);
}

double VolumeHotCorner::hotHeight(double menuBarHeight) {
    // NaN lands here as well. A bar of 24 gives 28, one of 37 gives 41, and one of 50 is capped at
    // 44.
    if (!(menuBarHeight >= 24)) return 28;
    return std::min(menuBarHeight + 4, 44.0);
}

namespace {

// The rectangle a screen is tested against, in global display coordinates.
WindowRect testedRect(const ScreenSnapshot::Screen& screen, double primaryHeight) {
    if (screen.hasBounds) return screen.bounds;
    const WindowRect& f = screen.frame;
    // Flips a bottom-left origin to a top-left one. With a primary height of 900, a frame at y 900
    // and 1080 high, above the primary, gets y = 900 - 1980 = -1080.
    return WindowRect{f.x, primaryHeight - (f.y + f.height), f.width, f.height};
}

bool widenedHolds(const WindowRect& r, InputEvent::Location p) {
    return p.x >= r.x - 4 && p.x <= r.x + r.width + 4 && p.y >= r.y - 4 &&
           p.y <= r.y + r.height + 4;
}

}  // namespace

VolumeHotCorner::Result VolumeHotCorner::test(const ScreenSnapshot& screens,
                                              InputEvent::Location location, double dx, double dy,
                                              const ScrollEventTraits& traits, double widthRatio) {
    Result result;
    if (dy == 0) {
        result.reason = "vertical_zero";
        return result;
    }
    // A tie counts as vertical and goes on to the corner test.
    if (std::abs(dx) > std::abs(dy)) {
        result.reason = "horizontal_dominant";
        return result;
    }
    if (traits.momentumPhase != 0) {
        result.reason = "momentum";
        return result;
    }
    const ScreenSnapshot::Screen* reference = nullptr;
    Result referenceResult;
    for (std::size_t i = 0; i < screens.count; ++i) {
        const ScreenSnapshot::Screen& screen = screens.screens[i];
        const double width = hotWidth(screen.frame.width, widthRatio);
        // The gap between the top edges of the full and the visible frame; it is 0 when nothing is
        // reserved at the top.
        const double menuBar = (screen.frame.y + screen.frame.height) -
                               (screen.visibleFrame.y + screen.visibleFrame.height);
        const double height = hotHeight(menuBar);
        const WindowRect b = testedRect(screen, screens.primaryHeight);
        // The first screen, replaced by a later one the pointer is on.
        if (!reference || widenedHolds(b, location)) {
            reference = &screen;
            referenceResult.hotWidth = width;
            referenceResult.hotHeight = height;
        }
        const double maxX = b.x + b.width;
        // The 4 points of slack keep the screen's very edge inside. For bounds 1440 wide at x 0
        // and a corner width of 144, x may run from 1292 to 1444.
        const bool inX = location.x >= maxX - width - 4 && location.x <= maxX + 4;
        const bool inY = location.y >= b.y - 4 && location.y <= b.y + height + 4;
        if (inX && inY) {
            result.hit = true;
            result.reason = "hit";
            // Points into the caller's snapshot, so the result must not be used after the snapshot
            // is gone or changed.
            result.screen = &screen;
            result.hotWidth = width;
            result.hotHeight = height;
            return result;
        }
    }
    result.reason = "outside_hotcorner";
    result.screen = reference;
    result.hotWidth = referenceResult.hotWidth;
    result.hotHeight = referenceResult.hotHeight;
    return result;
}

double VolumeHotCorner::change(double verticalDelta, double volumeStep, std::uint64_t flags,
                               bool trackpadLike) {
    // A positive delta gives a negative change: delta 1 at step 4 gives -4. Shift and Option
    // together cancel out, and a trackpad then makes it -1.52.
    double change = -(verticalDelta * volumeStep);
    if ((flags & ScrollModifierFlags::shift) != 0) change *= 0.5;
    if ((flags & ScrollModifierFlags::option) != 0) change *= 2;
    if (trackpadLike) change *= 0.38;
    return change;
}

}  // namespace nuvek
