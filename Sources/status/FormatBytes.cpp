/*
 * Prints a byte count into the fixed buffer, choosing the unit by 1024-based thresholds; the
 * string version copies that same buffer.
 */
#include "status/FormatBytes.h"

#include <cstdio>

namespace nuvek {

ByteCountText byteCountText(std::uint64_t bytes) {
    constexpr double kb = 1024.0;
    constexpr double mb = 1048576.0;
    constexpr double gb = 1073741824.0;
    ByteCountText result;
    const double count = static_cast<double>(bytes);
    if (bytes == 0) {
        std::snprintf(result.text, sizeof result.text, "0 KB");
    } else if (count >= gb) {
        std::snprintf(result.text, sizeof result.text, "%.1f GB", count / gb);
    } else if (count < mb) {
        // Whole kilobytes, so 100 bytes prints "0 KB" and 1048575 bytes, still below the limit,
        // prints "1024 KB".
        std::snprintf(result.text, sizeof result.text, "%.0f KB", count / kb);
    } else {
        std::snprintf(result.text, sizeof result.text, "%.1f MB", count / mb);
    }
    return result;
}

std::string formatBytes(std::uint64_t bytes) {
    return std::string(byteCountText(bytes).view());
}

}  // namespace nuvek
