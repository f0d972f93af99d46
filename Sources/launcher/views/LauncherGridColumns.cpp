/*
 * Splits an available width into equal grid columns within a minimum and maximum width.
 */
#include "launcher/views/LauncherGridColumns.h"

#include <algorithm>
#include <cmath>

namespace nuvek {

LauncherGridColumns LauncherGridColumns::fitting(double available, double minimum, double maximum,
                                                 double spacing) {
    const double room = std::max(0.0, available);
    // With the defaults and 1000 available, 1014 / 274 floors to 3 columns, each (1000 - 28) / 3 =
    // 324 wide.
    const int count = std::max(1, int(std::floor((room + spacing) / (minimum + spacing))));
    const double share = (room - (count - 1) * spacing) / count;
    return {count, std::min(maximum, std::max(0.0, share)), spacing};
}

}  // namespace nuvek
