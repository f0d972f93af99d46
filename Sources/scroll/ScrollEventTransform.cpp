/*
 * Decides what becomes of a wheel event and does the arithmetic for it. transformScroll() touches
 * no event: it returns a kind, with the distances to post or the flags for a redirect, and the
 * first rule that applies wins. redirectVerticalScrollToHorizontal() is the in-place rewrite for
 * the redirect kind and passes its integer fields through scaledInteger().
 */
#include "scroll/ScrollEventTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nuvek {

double axisDelta(std::int64_t lines, std::int64_t points, double fixed) {
    if (lines != 0) return static_cast<double>(lines);
    if (points != 0) return points > 0 ? 1.0 : -1.0;
    if (fixed != 0) return fixed > 0 ? 1.0 : -1.0;
    return 0;
}

std::int64_t scaledInteger(std::int64_t value, double multiplier) {
    if (multiplier == 0) return 0;
    const double product = static_cast<double>(value) * multiplier;
    if (std::isnan(product)) return 0;
    const double rounded = std::round(product);
    // A small movement keeps its direction: 1 × 0.3 rounds to 0 and becomes 1, -1 × 0.3 becomes
    // -1.
    if (rounded == 0 && value != 0) return product > 0 ? 1 : -1;
    // Compared before converting: a double outside the type's range has no defined conversion.
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    if (rounded <= static_cast<double>(lowest)) return lowest;
    // As a double the highest value rounds up to 2^63, which no longer fits, so equality must
    // saturate too.
    if (rounded >= static_cast<double>(highest)) return highest;
    return static_cast<std::int64_t>(rounded);
}

void redirectVerticalScrollToHorizontal(InputEvent& event, double speed, bool reversed,
                                        bool accelerated) {
    // A speed below 1 never slows the redirected event: 0.5 counts as 1.
    const double m = accelerated ? std::max(speed, 1.0) : 1.0;
    const double f = reversed ? -m : m;
    InputEvent::Scroll& s = event.scroll;
    s.deltaAxis2 = scaledInteger(s.deltaAxis1, f);
    s.pointDeltaAxis2 = scaledInteger(s.pointDeltaAxis1, f);
    s.fixedPtDeltaAxis2 = f * s.fixedPtDeltaAxis1;
    s.field175 = scaledInteger(s.field176, f);
    s.field177 = scaledInteger(s.field178, f);
    // Cleared last, because the horizontal fields above are computed from these.
    s.deltaAxis1 = 0;
    s.pointDeltaAxis1 = 0;
    s.field176 = 0;
    s.field178 = 0;
    s.fixedPtDeltaAxis1 = 0.0;
}

ScrollTransform transformScroll(const ScrollEngineSettings& settings,
                                const ScrollEventTraits& traits, std::uint64_t flags, double dx,
                                double dy) {
    ScrollTransform result;
    if (traits.isTrackpadLike()) {
        result.decision = "trackpad_passthrough";
        return result;
    }
    if (!settings.enabled) {
        result.decision = "mouse_passthrough_disabled";
        return result;
    }
    if ((flags & ScrollModifierFlags::command) != 0) return result;

    const bool option = (flags & ScrollModifierFlags::option) != 0;
    // A device that already reports horizontal movement under Shift has dx set, so it is not
    // turned a second time.
    const bool shiftRedirect = (flags & ScrollModifierFlags::shift) != 0 && dx == 0 && dy != 0;
    const bool anyReverse = settings.reverseVertical || settings.reverseHorizontal;
    if (!settings.smooth && !anyReverse) {
        if (shiftRedirect) {
            result.kind = ScrollTransform::Kind::redirect;
            result.reversed = settings.reverseHorizontal;
            result.accelerated = option;
        }
        return result;
    }

    const double s = settings.step;
    const double v = settings.speed;
    double m = 0;
    if (settings.smooth) {
        // Step 10 and speed 2 give 20, or 36 with Option. Without smoothing the speed counts under
        // Option alone: 10, or 20 with it.
        m = (option ? 1.8 : 1.0) * s * v;
    } else {
        m = option ? s * v : s;
    }
    const auto signed_ = [](double value, bool reverse) { return reverse ? -value : value; };
    result.kind = ScrollTransform::Kind::post;
    result.smooth = settings.smooth;
    if (shiftRedirect) {
        result.decision = "mouse_horizontal_synthetic";
        // The movement ends up horizontal, so the horizontal reverse flag governs it: dy -2 at m
        // 10 gives -20, reversed 20.
        result.x = signed_(dy * m, settings.reverseHorizontal);
        result.y = 0;
    } else {
        result.decision = "mouse_synthetic";
        result.x = signed_(dx * m, settings.reverseHorizontal);
        result.y = signed_(dy * m, settings.reverseVertical);
    }
    return result;
}

}  // namespace nuvek
