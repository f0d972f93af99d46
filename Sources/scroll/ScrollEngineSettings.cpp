#include "scroll/ScrollEngineSettings.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>

#include "scroll/LegacyScrollProfile.h"

namespace nuvek {

namespace {

// At or below the lower bound gives the lower bound, above the upper one the upper one. A
// non-finite value that slips past both comparisons (not a number) takes the lower bound too:
// nothing downstream can use it.
double clamped(double value, double lo, double hi) {
    if (value <= lo || std::isnan(value)) return lo;
    if (value > hi) return hi;
    return value;
}

// One key of the stored object: absent or null gives `missing`; a present value of another
// type fails the whole decoding.
template <class T>
bool readField(const nlohmann::json& object, const char* key, T missing, T& out) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        out = missing;
        return true;
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (!found->is_boolean()) return false;
        out = found->get<bool>();
    } else {
        if (!found->is_number()) return false;
        out = found->get<double>();
        if (!std::isfinite(out)) return false;
    }
    return true;
}

}  // namespace

ScrollEngineSettings ScrollEngineSettings::make(
    bool enabled, bool reverseVertical, bool reverseHorizontal, bool smooth, bool affectTrackpad,
    double speed, double step, double duration, bool volumeHotCornerEnabled,
    double volumeHotCornerWidthRatio, double volumeHotCornerHeightRatio, double volumeStep) {
    ScrollEngineSettings settings;
    settings.enabled = enabled;
    settings.reverseVertical = reverseVertical;
    settings.reverseHorizontal = reverseHorizontal;
    settings.smooth = smooth;
    settings.affectTrackpad = affectTrackpad;
    settings.speed = speed;
    settings.step = step;
    settings.duration = duration;
    settings.volumeHotCornerEnabled = volumeHotCornerEnabled;
    settings.volumeHotCornerWidthRatio = volumeHotCornerWidthRatio;
    settings.volumeHotCornerHeightRatio = volumeHotCornerHeightRatio;
    settings.volumeStep = volumeStep;
    settings.clampBoundedFields();
    return settings;
}

ScrollEngineSettings ScrollEngineSettings::fromLegacyProfile(const LegacyScrollProfile& profile) {
    const ScrollEngineSettings fallback = defaults();
    // Without a profile smoothing is on; the outside application's direction plays no part.
    ScrollEngineSettings settings = defaults();
    if (profile.profileFound) {
        settings.smooth = profile.smooth;
        settings.speed = profile.speed.value_or(fallback.speed);
        settings.step = profile.step.value_or(fallback.step);
        settings.duration = profile.duration.value_or(fallback.duration);
    }
    return settings;
}

void ScrollEngineSettings::clampBoundedFields() {
    volumeHotCornerWidthRatio = clamped(volumeHotCornerWidthRatio, widthRatioMin, widthRatioMax);
    volumeHotCornerHeightRatio =
        clamped(volumeHotCornerHeightRatio, heightRatioMin, heightRatioMax);
    volumeStep = clamped(volumeStep, volumeStepMin, volumeStepMax);
}

std::optional<std::string> encodeScrollEngineSettings(const ScrollEngineSettings& s) {
    // Written by hand: the record is stored on every settings change and read at every start,
    // and a document tree for twelve flat keys costs more than the rest of the save.
    std::string json;
    json.reserve(320);
    char separator = '{';
    const auto key = [&](const char* name) {
        json += separator;
        json += '"';
        json += name;
        json += "\":";
        separator = ',';
    };
    const auto flag = [&](const char* name, bool value) {
        key(name);
        json += value ? "true" : "false";
    };
    bool finite = true;
    const auto number = [&](const char* name, double value) {
        key(name);
        finite = finite && std::isfinite(value);
        // Shortest text that reads back as the same double; a whole number keeps ".0", as JSON
        // encoders commonly write a double.
        char text[32];
        const auto result = std::to_chars(std::begin(text), std::end(text), value);
        const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
        json += written;
        if (written.find_first_of(".eE") == std::string_view::npos) json += ".0";
    };
    flag("enabled", s.enabled);
    flag("reverseVertical", s.reverseVertical);
    flag("reverseHorizontal", s.reverseHorizontal);
    flag("smooth", s.smooth);
    flag("affectTrackpad", s.affectTrackpad);
    number("speed", s.speed);
    number("step", s.step);
    number("duration", s.duration);
    flag("volumeHotCornerEnabled", s.volumeHotCornerEnabled);
    number("volumeHotCornerWidthRatio", s.volumeHotCornerWidthRatio);
    number("volumeHotCornerHeightRatio", s.volumeHotCornerHeightRatio);
    number("volumeStep", s.volumeStep);
    json += '}';
    // JSON has no spelling for infinity or not-a-number.
    if (!finite) return std::nullopt;
    return json;
}

std::optional<ScrollEngineSettings> decodeScrollEngineSettings(std::string_view json) {
    const auto object = nlohmann::json::parse(json, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    const ScrollEngineSettings d = ScrollEngineSettings::defaults();
    ScrollEngineSettings s;
    const bool read =
        readField(object, "enabled", false, s.enabled) &&
        readField(object, "reverseVertical", true, s.reverseVertical) &&
        readField(object, "reverseHorizontal", true, s.reverseHorizontal) &&
        readField(object, "smooth", false, s.smooth) &&
        readField(object, "affectTrackpad", false, s.affectTrackpad) &&
        readField(object, "speed", d.speed, s.speed) && readField(object, "step", d.step, s.step) &&
        readField(object, "duration", d.duration, s.duration) &&
        readField(object, "volumeHotCornerEnabled", false, s.volumeHotCornerEnabled) &&
        readField(object, "volumeHotCornerWidthRatio", d.volumeHotCornerWidthRatio,
                  s.volumeHotCornerWidthRatio) &&
        readField(object, "volumeHotCornerHeightRatio", d.volumeHotCornerHeightRatio,
                  s.volumeHotCornerHeightRatio) &&
        readField(object, "volumeStep", d.volumeStep, s.volumeStep);
    if (!read) return std::nullopt;
    s.clampBoundedFields();
    return s;
}

}  // namespace nuvek
