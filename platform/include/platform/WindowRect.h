#pragma once

namespace nuvek {

// A window frame in points. In Accessibility coordinates unless a caller says otherwise: origin at
// the top-left corner of the primary display, y growing downward.
struct WindowRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const WindowRect&) const = default;
};

}  // namespace nuvek
