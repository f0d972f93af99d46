#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "launcher/LauncherUtilityKind.h"
#include "rules/HashCombine.h"

namespace nuvek {

// The launcher's one utility result for a query: a calculation or a web destination.
// Identified by `id`.
struct LauncherUtilityItem {
    std::string id;
    LauncherUtilityKind kind = LauncherUtilityKind::calculator;
    std::string title;        // main line of the card
    std::string subtitle;     // second line of the card
    std::string actionTitle;  // what Return does
    std::string value;        // calculator: the result that is copied; web: the trimmed query
    std::optional<std::string> url;  // web: the absolute address to open; calculator: none

    bool operator==(const LauncherUtilityItem&) const = default;
};

}  // namespace nuvek

template <>
struct std::hash<nuvek::LauncherUtilityItem> {
    std::size_t operator()(const nuvek::LauncherUtilityItem& item) const noexcept {
        std::size_t seed = 0;
        const auto mix = [&seed](std::size_t value) { nuvek::hashCombine(seed, value); };
        const std::hash<std::string> text;
        mix(text(item.id));
        mix(static_cast<std::size_t>(item.kind));
        mix(text(item.title));
        mix(text(item.subtitle));
        mix(text(item.actionTitle));
        mix(text(item.value));
        mix(item.url ? text(*item.url) : 0x51ed270b27ULL);
        return seed;
    }
};
