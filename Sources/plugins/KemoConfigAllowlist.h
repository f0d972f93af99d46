#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "plugins/KemoConfigJSONValue.h"

namespace nuvek {

// The one form a configuration may give each allow-listed setting (null, which removes the
// setting, aside).
enum class KemoSettingForm { boolean, integer, stringList, object };

struct KemoAllowlistedKey {
    std::string_view key;
    KemoSettingForm form;
};

// The 13 user-defaults keys an import may write, remove and back up, in ascending order.
inline constexpr std::array<KemoAllowlistedKey, 13> kKemoAllowlistedUserDefaultsKeys{{
    {"keepAwakeCustomHours", KemoSettingForm::integer},
    {"keepAwakePreventDisplaySleep", KemoSettingForm::boolean},
    {"mouseVolumePluginUserSetV1", KemoSettingForm::boolean},
    {"networkSpeedDisplayOptionsVersionV1", KemoSettingForm::integer},
    {"networkSpeedPluginEnabledV1", KemoSettingForm::boolean},
    {"networkSpeedShowCPUV1", KemoSettingForm::boolean},
    {"networkSpeedShowGPUV1", KemoSettingForm::boolean},
    {"networkSpeedShowMemoryV1", KemoSettingForm::boolean},
    {"scrollEngineSettings", KemoSettingForm::object},
    {"scrollEngineUserSetEnabledV1", KemoSettingForm::boolean},
    {"selectedOptimizationIDs", KemoSettingForm::stringList},
    {"selectedOptimizationIDsVersion", KemoSettingForm::integer},
    {"sleepStatusItemVisibleV1", KemoSettingForm::boolean},
}};

// The form of an allow-listed key; none for any other key.
std::optional<KemoSettingForm> kemoSettingForm(std::string_view key);
// Whether a value may be written under a key of that form (null always may: it removes).
bool kemoValueFits(const KemoConfigJSONValue& value, KemoSettingForm form);

}  // namespace nuvek
