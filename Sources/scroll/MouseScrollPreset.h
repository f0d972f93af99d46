#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nuvek {

struct ScrollEngineSettings;

// The three scroll feels of the mouse-scroll card, in the order they are offered.
enum class MouseScrollPreset { natural, stable, fast };

inline constexpr std::array<MouseScrollPreset, 3> allMouseScrollPresets{
    MouseScrollPreset::natural, MouseScrollPreset::stable, MouseScrollPreset::fast};

// The stored raw value, also the preset's id.
std::string_view rawValue(MouseScrollPreset preset);
std::optional<MouseScrollPreset> mouseScrollPresetFromRaw(std::string_view raw);
std::string_view title(MouseScrollPreset preset);
std::string_view detail(MouseScrollPreset preset);

// Writes the preset's smoothing, speed, step and duration; nothing else changes.
void applyPreset(MouseScrollPreset preset, ScrollEngineSettings& settings);
// The preset the settings are shown as: fast from a step of 40 or a speed of 3.2 up, else
// natural with smoothing and stable without.
MouseScrollPreset classifyMouseScrollPreset(const ScrollEngineSettings& settings);

}  // namespace nuvek
