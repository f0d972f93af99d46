/*
 * Reads identity out of a running application and formats values for the events log. An empty
 * bundle identifier counts as none, so callers need to test for one case.
 */
#include "hotkeys/activation/AppActivationText.h"

#include <charconv>

namespace nuvek {

std::optional<std::string> activationBundleID(const RunningApplication& application) {
    if (!application.bundleIdentifier || application.bundleIdentifier->empty()) return std::nullopt;
    return application.bundleIdentifier;
}

std::string activationLogName(const RunningApplication& application) {
    return application.localizedName.value_or("App");
}

std::string activationLogBundle(const RunningApplication& application) {
    return activationBundleID(application).value_or("");
}

std::string activationLogDelay(double seconds) {
    // Fixed notation with a point whatever the process locale says.
    char text[400];
    // The longest finite double takes 313 characters here: a sign, 309 digits, the point and two
    // decimals. The buffer therefore suffices and the error code is not consulted.
    const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
    return std::string(text, end.ptr);
}

std::string activationLogBool(bool value) {
    return value ? "true" : "false";
}

std::string activationLogTokenValue(std::optional<std::uint64_t> value) {
    return value ? std::to_string(*value) : "none";
}

}  // namespace nuvek
