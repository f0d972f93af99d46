/*
 * Answers two questions about a setting in a configuration: which form its key requires, and
 * whether a given value has that form. The importer asks both before it writes anything.
 */
#include "plugins/KemoConfigAllowlist.h"

namespace nuvek {

std::optional<KemoSettingForm> kemoSettingForm(std::string_view key) {
    for (const auto& entry : kKemoAllowlistedUserDefaultsKeys) {
        if (entry.key == key) return entry.form;
    }
    return std::nullopt;
}

bool kemoValueFits(const KemoConfigJSONValue& value, KemoSettingForm form) {
    if (value.isNull()) return true;
    switch (form) {
        case KemoSettingForm::boolean:
            return value.as<bool>() != nullptr;
        case KemoSettingForm::integer:
            return value.as<std::int64_t>() != nullptr;
        case KemoSettingForm::object:
            return value.as<KemoConfigJSONValue::Object>() != nullptr;
        case KemoSettingForm::stringList: {
            // One element that is not text, null included, rejects the whole list; an empty list
            // fits.
            const auto* list = value.as<KemoConfigJSONValue::Array>();
            if (list == nullptr) return false;
            for (const auto& element : *list) {
                if (element.as<std::string>() == nullptr) return false;
            }
            return true;
        }
    }
    // Reached only by an enum value outside the four forms.
    return false;
}

}  // namespace nuvek
