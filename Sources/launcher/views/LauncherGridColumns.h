#pragma once

namespace nuvek {

// The launcher page's adaptive grid: as many columns as fit at their minimum width, sharing the
// width equally but none wider than the maximum; a grid narrower than the width is centred.
struct LauncherGridColumns {
    int count = 1;
    double width = 0;
    double spacing = 0;

    // Where the first column starts within `available`.
    double leading(double available) const {
        const double total = count * width + (count - 1) * spacing;
        return total < available ? (available - total) / 2 : 0;
    }

    static LauncherGridColumns fitting(double available, double minimum = 260, double maximum = 360,
                                       double spacing = 14);

    bool operator==(const LauncherGridColumns&) const = default;
};

}  // namespace nuvek
