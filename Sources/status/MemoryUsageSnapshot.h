#pragma once

#include <algorithm>
#include <cstdint>

#include "status/MemoryPressureLevel.h"

namespace nuvek {

// The memory figures of one sample, in bytes.
struct MemoryUsageSnapshot {
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;
    std::uint64_t availableBytes = 0;
    std::uint64_t appBytes = 0;
    std::uint64_t wiredBytes = 0;
    std::uint64_t compressedBytes = 0;
    MemoryPressureLevel pressure = MemoryPressureLevel::normal;

    // Used over total, at most 1; 0 when the total is 0.
    double usedRatio() const {
        if (totalBytes == 0) return 0;
        return std::min(1.0, static_cast<double>(usedBytes) / static_cast<double>(totalBytes));
    }

    static MemoryUsageSnapshot empty() { return {}; }
    bool operator==(const MemoryUsageSnapshot&) const = default;
};

}  // namespace nuvek
