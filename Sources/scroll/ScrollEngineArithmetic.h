#pragma once

#include <cstdint>

namespace nuvek {

// A pixel amount as the 32-bit value a synthetic wheel event carries: rounded to the nearest
// integer, halves away from zero, saturated at the type's limits; a non-finite amount is 0.
// The settings' speed and step are never clamped, so their product can be anything.
std::int32_t wheelEventValue(double pixels);

// The smoothing loop's per-frame easing factor for a duration setting: the duration limited to
// 1...5, factor 1 - sqrt(d / 5.2) limited to 0.045...0.22. A non-finite duration counts as the
// default one.
double smoothScrollEasingFactor(double duration);

}  // namespace nuvek
