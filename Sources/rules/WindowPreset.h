#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nuvek {

// A placement of the front window, named by the target text of a window-preset rule.
enum class WindowPreset {
    leftHalf,
    rightHalf,
    topHalf,
    bottomHalf,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    maximize,
    center,
    minimize,
};

inline constexpr std::array<WindowPreset, 11> allWindowPresets = {
    WindowPreset::leftHalf,   WindowPreset::rightHalf,   WindowPreset::topHalf,
    WindowPreset::bottomHalf, WindowPreset::topLeft,     WindowPreset::topRight,
    WindowPreset::bottomLeft, WindowPreset::bottomRight, WindowPreset::maximize,
    WindowPreset::center,     WindowPreset::minimize,
};

std::string_view rawValue(WindowPreset preset);
std::optional<WindowPreset> windowPresetFromRaw(std::string_view raw);
// Menu title ("1/2 左分屏", …).
std::string_view title(WindowPreset preset);

}  // namespace nuvek
