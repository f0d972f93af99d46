#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

// The prefixes a rule's target may start with: an application named by its bundle identifier
// (also the activation key of such an application), and a script plug-in named by its file in
// the bundled plug-in folder.
struct TargetPrefixes {
    static constexpr std::string_view bundle = "bundle:";
    static constexpr std::string_view plugin = "plugin:";
};

// "bundle:" followed by the identifier.
inline std::string bundleTarget(std::string_view bundleID) {
    return std::string(TargetPrefixes::bundle) + std::string(bundleID);
}

// What follows "bundle:", exactly as it stands; none when the target does not start with it.
inline std::optional<std::string_view> bundleIDInTarget(std::string_view target) {
    if (!target.starts_with(TargetPrefixes::bundle)) return std::nullopt;
    return target.substr(TargetPrefixes::bundle.size());
}

// What follows "plugin:", exactly as it stands; none when the target does not start with it.
inline std::optional<std::string_view> pluginNameInTarget(std::string_view target) {
    if (!target.starts_with(TargetPrefixes::plugin)) return std::nullopt;
    return target.substr(TargetPrefixes::plugin.size());
}

}  // namespace nuvek
