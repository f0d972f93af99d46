/*
 * Converts between screen coordinates and Accessibility coordinates, computes where each preset
 * puts a window, and judges whether a window ended up there. The caller takes primaryHeight from
 * the display list once and hands it to targetArea and screenIndexContaining, which both flip the
 * y axis around it. The area from targetArea then feeds presetTarget and serves as the maximize
 * rectangle in the checks. restoreFrameText and parseRestoreFrame form a separate pair that turns
 * a frame into text and back. Nothing here keeps state, so results depend on the arguments alone.
 */
#include "hotkeys/executors/WindowGeometry.h"

#include <array>
#include <charconv>
#include <cmath>

#include "rules/Joined.h"

namespace nuvek::windowgeometry {

double primaryHeight(const std::vector<ScreenInfo>& screens) {
    if (screens.empty()) return 0;
    // The first entry is taken as the primary display, so callers must keep the list in the order
    // the platform gives it.
    return maxY(screens.front().frame);
}

WindowRect targetArea(const ScreenInfo& screen, double primaryHeight) {
    const WindowRect& visible = screen.visibleFrame;
    // The top edge has the larger y in screen coordinates but the smaller one here, so it is maxY
    // that is subtracted. With a primary height of 900 and a visible frame at y 80, 795 high, the
    // top edge 875 becomes y 25.
    return WindowRect{visible.x, primaryHeight - maxY(visible), visible.width, visible.height};
}

std::optional<std::size_t> screenIndexContaining(const std::vector<ScreenInfo>& screens,
                                                 const WindowRect& rect, double primaryHeight) {
    const double x = midX(rect);
    const double y = primaryHeight - midY(rect);  // the midpoint in screen coordinates
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const WindowRect& frame = screens[i].frame;
        // The far edges are exclusive, so a midpoint on the border of two adjacent displays
        // belongs to one of them only: with displays at x 0 to 1440 and 1440 to 2880, x 1440 picks
        // the second.
        if (x >= frame.x && x < maxX(frame) && y >= frame.y && y < maxY(frame)) return i;
    }
    return std::nullopt;
}

std::optional<WindowRect> presetTarget(WindowPreset preset, const WindowRect& area,
                                       const WindowRect& current) {
    const double w = area.width;
    const double h = area.height;
    // Top presets start at the area's top edge, bottom presets at its middle line.
    switch (preset) {
        case WindowPreset::leftHalf:
            return WindowRect{area.x, area.y, w / 2, h};
        case WindowPreset::rightHalf:
            return WindowRect{midX(area), area.y, w / 2, h};
        case WindowPreset::topHalf:
            return WindowRect{area.x, area.y, w, h / 2};
        case WindowPreset::bottomHalf:
            return WindowRect{area.x, midY(area), w, h / 2};
        case WindowPreset::topLeft:
            return WindowRect{area.x, area.y, w / 2, h / 2};
        case WindowPreset::topRight:
            return WindowRect{midX(area), area.y, w / 2, h / 2};
        case WindowPreset::bottomLeft:
            return WindowRect{area.x, midY(area), w / 2, h / 2};
        case WindowPreset::bottomRight:
            return WindowRect{midX(area), midY(area), w / 2, h / 2};
        case WindowPreset::maximize:
            return area;
        case WindowPreset::center: {
            // Centring shrinks a window that is too large but never enlarges one. In an area at
            // 0,25 of 1440x875, a 2000x500 window becomes 1440x500 at 0,212.5.
            const double width = std::min(w, current.width);
            const double height = std::min(h, current.height);
            return WindowRect{midX(area) - width / 2, midY(area) - height / 2, width, height};
        }
        case WindowPreset::minimize:
            return std::nullopt;
    }
    return std::nullopt;
}

bool isVisuallyMaximized(const WindowRect& frame, const WindowRect& area) {
    // Only lower bounds apply to the size, so a frame larger than the area passes as well.
    // Vertically it is enough that either the top or the bottom edge lines up, which accepts a
    // window that is somewhat short at one end.
    return std::abs(frame.x - area.x) <= maximizedSlackX &&
           frame.width >= area.width - maximizedSlackX &&
           frame.height >= area.height - maximizedSlackY &&
           (std::abs(frame.y - area.y) <= maximizedSlackY ||
            std::abs(maxY(frame) - maxY(area)) <= maximizedSlackY);
}

bool matchesRequestedFrame(const std::optional<WindowRect>& frame, const WindowRect& requested,
                           const std::optional<WindowRect>& maximizeFrame, double tolerance) {
    if (!frame) return false;
    // With a maximize rectangle, the requested frame and the tolerance play no part. The upper
    // bounds are added here because isVisuallyMaximized has none: for an area 875 high, heights
    // from 839 to 899 pass.
    if (maximizeFrame) {
        return isVisuallyMaximized(*frame, *maximizeFrame) &&
               frame->height <= maximizeFrame->height + maximizedOvershoot &&
               maxY(*frame) <= maxY(*maximizeFrame) + maximizedOvershoot;
    }
    return std::abs(frame->x - requested.x) <= tolerance &&
           std::abs(frame->y - requested.y) <= tolerance &&
           std::abs(frame->width - requested.width) <= tolerance &&
           std::abs(frame->height - requested.height) <= tolerance;
}

namespace {

// Fixed three decimals with a point, whatever the process locale says.
std::string threeDecimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    // Reached when the digits do not fit the buffer, as with 1e100. A width or height stored this
    // way is zero, which parseRestoreFrame refuses.
    if (result.ec != std::errc()) return "0.000";
    return std::string(buffer, result.ptr);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A plain decimal: optional sign, digits with an optional fraction, an optional exponent. No
// "inf", "nan", hexadecimal or blanks, so that only a frame this program wrote reads back.
std::optional<double> decimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, while "-" and
    // "." do not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left over makes the whole text invalid, which from_chars alone would not report,
    // since it stops quietly at the first character it cannot use.
    if (i != text.size()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The syntax check does not limit the magnitude, so a text such as "1e999" is turned away only
    // here.
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string restoreFrameText(const WindowRect& frame) {
    return joined(std::array{threeDecimals(frame.x), threeDecimals(frame.y),
                             threeDecimals(frame.width), threeDecimals(frame.height)},
                  ",");
}

std::optional<WindowRect> parseRestoreFrame(std::string_view text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            if (const auto number = decimalNumber(piece)) numbers.push_back(*number);
        }
        // After the last piece this moves start past the end of the text, which ends the loop.
        start = end + 1;
    }
    if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0)) return std::nullopt;
    return WindowRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace nuvek::windowgeometry
