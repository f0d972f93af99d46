#pragma once

#include <optional>
#include <string_view>

namespace nuvek {

// What the launcher's one utility result is; stored by its text.
enum class LauncherUtilityKind {
    calculator,
    web,
};

inline std::string_view rawValue(LauncherUtilityKind kind) {
    return kind == LauncherUtilityKind::calculator ? "calculator" : "web";
}

inline std::optional<LauncherUtilityKind> launcherUtilityKindFromRaw(std::string_view raw) {
    if (raw == "calculator") return LauncherUtilityKind::calculator;
    if (raw == "web") return LauncherUtilityKind::web;
    return std::nullopt;
}

}  // namespace nuvek
