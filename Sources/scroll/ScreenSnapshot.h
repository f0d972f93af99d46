#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Screens.h"

namespace nuvek {

// The displays as the hot corner reads them on the tap thread: a fixed-size value, so that
// reading it takes no lock and no heap. The main thread makes a new one when displays change.
struct ScreenSnapshot {
    struct Screen {
        WindowRect frame;         // screen coordinates, y up
        WindowRect visibleFrame;  // screen coordinates, y up
        bool hasBounds = false;   // the display has a number and bounds for it
        WindowRect bounds;        // global display coordinates, y down
    };
    // More displays than this are not looked at.
    static constexpr std::size_t capacity = 16;
    std::array<Screen, capacity> screens{};
    std::size_t count = 0;
    // The primary display's height: converts screen coordinates into global display ones.
    double primaryHeight = 0;

    static ScreenSnapshot of(const Screens& screens);
};

}  // namespace nuvek
