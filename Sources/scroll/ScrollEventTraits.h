#pragma once

#include <array>
#include <cstdint>

#include "platform/InputEvent.h"

namespace nuvek {

// What one wheel event says about the device that sent it; the hot corner and the log read it
// too. Index 0 is axis 1 (vertical), index 1 axis 2 (horizontal).
struct ScrollEventTraits {
    bool isInstant = false;
    bool isContinuous = false;
    std::int64_t scrollPhase = 0;
    std::int64_t momentumPhase = 0;
    std::array<std::int64_t, 2> lineDeltas{};
    std::array<std::int64_t, 2> pointDeltas{};
    std::array<double, 2> fixedDeltas{};

    static ScrollEventTraits of(const InputEvent& event);

    // A trackpad or a momentum phase: the engine leaves these to the system. A plain mouse wheel
    // reports neither phase and never counts, whatever its continuous flag says.
    bool isTrackpadLike() const {
        if (momentumPhase != 0) return true;
        if (scrollPhase == 0) return false;
        return isContinuous || pointDeltas[0] != 0 || pointDeltas[1] != 0 || fixedDeltas[0] != 0 ||
               fixedDeltas[1] != 0;
    }
};

}  // namespace nuvek
