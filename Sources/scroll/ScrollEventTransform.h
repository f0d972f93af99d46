#pragma once

#include <cstdint>
#include <string_view>

#include "platform/InputEvent.h"
#include "scroll/ScrollEngineSettings.h"
#include "scroll/ScrollEventTraits.h"

namespace nuvek {

// Modifier bits of a Quartz event's flags, as the scroll engine reads them.
struct ScrollModifierFlags {
    static constexpr std::uint64_t shift = 1ull << 17;
    static constexpr std::uint64_t option = 1ull << 19;
    static constexpr std::uint64_t command = 1ull << 20;
};

// The wheel's movement on one axis in lines: the line delta when there is one, otherwise the
// sign of the point delta, otherwise the sign of the fixed-point delta, otherwise 0.
double axisDelta(std::int64_t lines, std::int64_t points, double fixed);
inline double verticalDelta(const InputEvent& event) {
    return axisDelta(event.scroll.deltaAxis1, event.scroll.pointDeltaAxis1,
                     event.scroll.fixedPtDeltaAxis1);
}
inline double horizontalDelta(const InputEvent& event) {
    return axisDelta(event.scroll.deltaAxis2, event.scroll.pointDeltaAxis2,
                     event.scroll.fixedPtDeltaAxis2);
}

// value × multiplier rounded half away from zero and saturated; a movement never rounds away
// to nothing (±1 instead), and a multiplier of 0 gives 0.
std::int64_t scaledInteger(std::int64_t value, double multiplier);

// Rewrites a vertical wheel event in place as a horizontal one: every vertical field moves to
// its horizontal counterpart, times the speed (at least 1) when accelerated, negated when
// reversed; the vertical fields become 0.
void redirectVerticalScrollToHorizontal(InputEvent& event, double speed, bool reversed,
                                        bool accelerated);

// What the event callback does with a wheel event the hot corner did not take.
struct ScrollTransform {
    enum class Kind {
        pass,      // unchanged
        redirect,  // rewritten in place by redirectVerticalScrollToHorizontal()
        post,      // swallowed; x and y posted, at once or through the smoothing loop
    };
    Kind kind = Kind::pass;
    // The decision the log names; empty: no decision line.
    std::string_view decision;
    double x = 0;
    double y = 0;
    bool smooth = false;
    bool reversed = false;     // redirect only
    bool accelerated = false;  // redirect only
};

// Trackpad-like events and disabled scrolling pass with their decision, Command passes
// silently; Shift turns a purely vertical movement horizontal; every other movement is
// reversed and scaled by the settings' step (and speed), 1.8 times with Option while smoothing.
// With smoothing off and both reverse flags off nothing is scaled: the event passes (Shift
// rewrites it in place).
ScrollTransform transformScroll(const ScrollEngineSettings& settings,
                                const ScrollEventTraits& traits, std::uint64_t flags, double dx,
                                double dy);

}  // namespace nuvek
