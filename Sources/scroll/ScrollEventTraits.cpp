/*
 * Copies what a raw wheel event tells about its device into a plain value: nonzero flags become
 * true, and the deltas are paired unscaled, axis 1 before axis 2.
 */
#include "scroll/ScrollEventTraits.h"

namespace nuvek {

ScrollEventTraits ScrollEventTraits::of(const InputEvent& event) {
    const InputEvent::Scroll& s = event.scroll;
    ScrollEventTraits traits;
    traits.isInstant = s.instantMouser != 0;
    traits.isContinuous = s.isContinuous != 0;
    traits.scrollPhase = s.scrollPhase;
    traits.momentumPhase = s.momentumPhase;
    traits.lineDeltas = {s.deltaAxis1, s.deltaAxis2};
    traits.pointDeltas = {s.pointDeltaAxis1, s.pointDeltaAxis2};
    traits.fixedDeltas = {s.fixedPtDeltaAxis1, s.fixedPtDeltaAxis2};
    return traits;
}

}  // namespace nuvek
