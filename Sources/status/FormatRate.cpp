/*
 * Picks MB, KB or B by the first 1000-based unit the rate fills.
 */
#include "status/FormatRate.h"

#include <cmath>
#include <cstdio>

namespace nuvek {

std::string formatRate(double bytesPerSecond) {
    const double x = bytesPerSecond;
    // Written as a negated comparison so that NaN, which compares false, also ends here.
    if (!(x > 0) || !std::isfinite(x)) return "0 KB/s";
    char text[48];
    if (x / 1'000'000 >= 1) {
        std::snprintf(text, sizeof text, "%.1f MB/s", x / 1'000'000);
    } else if (x / 1000 >= 1) {
        std::snprintf(text, sizeof text, "%.0f KB/s", x / 1000);
    } else {
        std::snprintf(text, sizeof text, "%.0f B/s", x);
    }
    return text;
}

}  // namespace nuvek
