/*
 * Turns scroll amounts into bounded numbers: pixels into a 32-bit wheel value, a duration into an
 * easing factor.
 */
#include "scroll/ScrollEngineArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scroll/ScrollEngineSettings.h"

namespace nuvek {

std::int32_t wheelEventValue(double pixels) {
    if (!std::isfinite(pixels)) return 0;
    // Compared before converting: a double outside the type's range has no defined conversion.
    const double rounded = std::round(pixels);
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(lowest)) return lowest;
    if (rounded >= static_cast<double>(highest)) return highest;
    return static_cast<std::int32_t>(rounded);
}

double smoothScrollEasingFactor(double duration) {
    const double d = std::isfinite(duration) ? duration : ScrollEngineSettings::defaults().duration;
    const double limited = d <= 1.0 ? 1.0 : std::min(d, 5.0);
    // Longer durations give smaller factors, held within 0.045 and 0.22: 4.0 gives about 0.123,
    // 3.0 gives 0.240 and is cut to 0.22, 5.0 gives 0.019 and is raised to 0.045.
    const double factor = 1.0 - std::sqrt(limited / 5.2);
    if (factor <= 0.045) return 0.045;
    return std::min(factor, 0.22);
}

}  // namespace nuvek
