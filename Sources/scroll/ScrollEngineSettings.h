#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

struct LegacyScrollProfile;

// The twelve settings of mouse-wheel scrolling and the volume hot corner. The model stores one
// as compact JSON under "scrollEngineSettings"; the scroll engine keeps a copy. Three fields are
// held within bounds by the initialiser and by decoding; `speed`, `step` and `duration` keep
// whatever they are given, so their users go through the guarded helpers in
// ScrollEngineArithmetic.h.
struct ScrollEngineSettings {
    bool enabled = false;
    bool reverseVertical = true;
    bool reverseHorizontal = true;
    bool smooth = true;
    // Kept, stored and compared; the engine never transforms trackpad-like events.
    bool affectTrackpad = false;
    double speed = 2.7;
    double step = 33.6;
    double duration = 4.35;
    bool volumeHotCornerEnabled = false;
    double volumeHotCornerWidthRatio = 0.14;
    // Kept, clamped and stored; the corner's height does not depend on it.
    double volumeHotCornerHeightRatio = 0.16;
    double volumeStep = 2.0;

    static constexpr double widthRatioMin = 0.12, widthRatioMax = 0.5;
    static constexpr double heightRatioMin = 0.08, heightRatioMax = 0.42;
    static constexpr double volumeStepMin = 0.5, volumeStepMax = 8.0;

    // The record of the default values; the model's and the engine's initial settings.
    static ScrollEngineSettings defaults() { return {}; }
    // The defaults with scrolling on: what the migrations and preset actions bring in.
    static ScrollEngineSettings mosPreset() {
        ScrollEngineSettings settings;
        settings.enabled = true;
        return settings;
    }
    // Every field as given, except the three bounded ones, which are clamped.
    static ScrollEngineSettings make(bool enabled, bool reverseVertical, bool reverseHorizontal,
                                     bool smooth, bool affectTrackpad, double speed, double step,
                                     double duration, bool volumeHotCornerEnabled,
                                     double volumeHotCornerWidthRatio = 0.14,
                                     double volumeHotCornerHeightRatio = 0.16,
                                     double volumeStep = 2.0);
    // The settings a first run starts from, made from the outside scroll application's profile.
    static ScrollEngineSettings fromLegacyProfile(const LegacyScrollProfile& profile);

    // The engine needs its event tap exactly when one of the two plug-ins is on.
    bool needsEventTap() const { return enabled || volumeHotCornerEnabled; }
    // Mouse wheels only, reversed as on Windows; the trackpad keeps the system's behaviour.
    void enforceMouseWheelOnlyWindowsHabit() {
        reverseVertical = true;
        reverseHorizontal = true;
        affectTrackpad = false;
    }
    // Holds the three bounded fields within their bounds.
    void clampBoundedFields();

    bool operator==(const ScrollEngineSettings&) const = default;
};

// Compact JSON with all twelve keys in field order; none when a number is not finite (JSON has
// no spelling for it), so that nothing unreadable is ever stored.
std::optional<std::string> encodeScrollEngineSettings(const ScrollEngineSettings& settings);
// Each key absent or null takes its missing-key value (note: a missing "smooth" reads false);
// a value of the wrong type, a non-finite number or a document that is not an object fails the
// whole decoding. Unknown keys are ignored; the bounded fields are clamped.
std::optional<ScrollEngineSettings> decodeScrollEngineSettings(std::string_view json);

}  // namespace nuvek
