#pragma once

#include <cstdint>
#include <string_view>

#include "platform/InputEvent.h"
#include "scroll/ScreenSnapshot.h"
#include "scroll/ScrollEventTraits.h"

namespace nuvek {

// The top-right corner of each screen where the wheel changes the volume.
struct VolumeHotCorner {
    // The screen's width times the ratio, within 56...180 points.
    static double hotWidth(double screenWidth, double widthRatio);
    // The menu bar's height plus 4, at most 44; 28 when the menu bar is under 24 (or hidden).
    static double hotHeight(double menuBarHeight);

    struct Result {
        bool hit = false;
        // "hit", "vertical_zero", "horizontal_dominant", "momentum" or "outside_hotcorner".
        std::string_view reason;
        // The hit screen, or for "outside_hotcorner" the reference screen; null otherwise and
        // when there are no screens.
        const ScreenSnapshot::Screen* screen = nullptr;
        double hotWidth = 0;
        double hotHeight = 0;
    };

    // Whether a wheel event at `location` (global display coordinates) is in a corner. A screen
    // with display bounds is tested against them; one without is tested against its frame
    // turned into the same coordinates with the primary display's height.
    static Result test(const ScreenSnapshot& screens, InputEvent::Location location, double dx,
                       double dy, const ScrollEventTraits& traits, double widthRatio);

    // The volume change in percentage points for a vertical wheel movement: the step per line,
    // downwards lowering it; halved with Shift, doubled with Option, × 0.38 for a trackpad.
    static double change(double verticalDelta, double volumeStep, std::uint64_t flags,
                         bool trackpadLike);
    // How long a burst collects changes before they are applied.
    static double flushDelay(bool trackpadLike) { return trackpadLike ? 0.026 : 0.01; }
};

}  // namespace nuvek
