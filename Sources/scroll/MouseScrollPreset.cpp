/*
 * Keeps one table row of texts and scroll values per preset, which the text lookups and
 * applyPreset read. Classification goes the other way, from settings to a preset, and uses
 * thresholds instead of the table.
 */
#include "scroll/MouseScrollPreset.h"

#include "scroll/ScrollEngineSettings.h"

namespace nuvek {

namespace {

struct PresetRow {
    MouseScrollPreset preset;
    std::string_view raw;
    std::string_view title;
    std::string_view detail;
    bool smooth;
    double speed;
    double step;
    double duration;
};

// Rows stand in the enum's order, because row() uses the enum value as an unchecked index; a
// misplaced row would give a preset another's values.
constexpr std::array<PresetRow, 3> rows{{
    {MouseScrollPreset::natural, "natural", "自然", "顺滑均衡", true, 2.1, 28, 4.0},
    {MouseScrollPreset::stable, "stable", "稳定", "方向精准", false, 2.7, 33.6, 4.35},
    {MouseScrollPreset::fast, "fast", "快速", "长页更快", true, 3.4, 42, 3.0},
}};

const PresetRow& row(MouseScrollPreset preset) {
    return rows[static_cast<std::size_t>(preset)];
}

}  // namespace

std::string_view rawValue(MouseScrollPreset preset) {
    return row(preset).raw;
}

std::optional<MouseScrollPreset> mouseScrollPresetFromRaw(std::string_view raw) {
    for (const PresetRow& candidate : rows) {
        if (candidate.raw == raw) return candidate.preset;
    }
    return std::nullopt;
}

std::string_view title(MouseScrollPreset preset) {
    return row(preset).title;
}

std::string_view detail(MouseScrollPreset preset) {
    return row(preset).detail;
}

void applyPreset(MouseScrollPreset preset, ScrollEngineSettings& settings) {
    const PresetRow& values = row(preset);
    settings.smooth = values.smooth;
    settings.speed = values.speed;
    settings.step = values.step;
    settings.duration = values.duration;
}

MouseScrollPreset classifyMouseScrollPreset(const ScrollEngineSettings& settings) {
    // Tested before smoothing, since fast is smooth too and would otherwise read as natural.
    // Unchanged presets map back to themselves: 42 passes 40, while 33.6 with 2.7 falls through to
    // stable.
    if (settings.step >= 40 || settings.speed >= 3.2) return MouseScrollPreset::fast;
    return settings.smooth ? MouseScrollPreset::natural : MouseScrollPreset::stable;
}

}  // namespace nuvek
