/*
 * Copies the screen list into a fixed-size value, adding display bounds where a screen has a
 * number and the lookup succeeds.
 */
#include "scroll/ScreenSnapshot.h"

namespace nuvek {

ScreenSnapshot ScreenSnapshot::of(const Screens& screens) {
    ScreenSnapshot snapshot;
    const std::vector<ScreenInfo> all = screens.screens();
    // Taken from the first screen listed; with no screens the height stays 0.
    if (!all.empty()) snapshot.primaryHeight = all.front().frame.height;
    for (const ScreenInfo& info : all) {
        if (snapshot.count == capacity) break;
        Screen& screen = snapshot.screens[snapshot.count++];
        screen.frame = info.frame;
        screen.visibleFrame = info.visibleFrame;
        if (info.displayNumber) {
            if (const auto bounds = screens.displayBounds(*info.displayNumber)) {
                screen.hasBounds = true;
                screen.bounds = *bounds;
            }
        }
    }
    return snapshot;
}

}  // namespace nuvek
