/*
 * Translates window presets to their raw text and menu title, and raw text back to a preset,
 * through one table indexed by the enumerator's value.
 */
#include "rules/WindowPreset.h"

namespace nuvek {

namespace {

struct PresetText {
    std::string_view raw;
    std::string_view title;
};

// In declaration order of WindowPreset.
constexpr PresetText kPresetTexts[] = {
    {"leftHalf", "1/2 左分屏"},     {"rightHalf", "1/2 右分屏"},     {"topHalf", "1/2 上分屏"},
    {"bottomHalf", "1/2 下分屏"},   {"topLeft", "1/4 左上分屏"},     {"topRight", "1/4 右上分屏"},
    {"bottomLeft", "1/4 左下分屏"}, {"bottomRight", "1/4 右下分屏"}, {"maximize", "窗口化全屏"},
    {"center", "窗口居中"},         {"minimize", "窗口最小化"},
};
// Catches a missing or extra row but not two swapped ones: the order must be kept by hand, or
// presets take each other's names.
static_assert(std::size(kPresetTexts) == allWindowPresets.size());

}  // namespace

std::string_view rawValue(WindowPreset preset) {
    return kPresetTexts[static_cast<std::size_t>(preset)].raw;
}

std::string_view title(WindowPreset preset) {
    return kPresetTexts[static_cast<std::size_t>(preset)].title;
}

std::optional<WindowPreset> windowPresetFromRaw(std::string_view raw) {
    // The comparison is exact, so "lefthalf" finds nothing.
    for (WindowPreset preset : allWindowPresets) {
        if (rawValue(preset) == raw) return preset;
    }
    return std::nullopt;
}

}  // namespace nuvek
