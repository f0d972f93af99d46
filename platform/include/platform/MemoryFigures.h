#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace nuvek {

// The memory use the memory item shows: byte counts and the pressure level's title ("正常",
// "偏高" or "紧张").
struct MemoryFigures {
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;
    std::string_view pressureTitle = "正常";

    // Used over total, at most 1; 0 when the total is 0.
    double usedRatio() const {
        if (totalBytes == 0) return 0;
        return std::min(1.0, static_cast<double>(usedBytes) / static_cast<double>(totalBytes));
    }

    bool operator==(const MemoryFigures&) const = default;
};

}  // namespace nuvek
