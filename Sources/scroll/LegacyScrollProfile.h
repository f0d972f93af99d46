#pragma once

#include <optional>

namespace nuvek {

// A read-only snapshot of the outside smooth-scrolling application's settings.
struct LegacyScrollProfile {
    bool installed = false;
    bool running = false;
    bool profileFound = false;
    std::optional<bool> smooth;
    std::optional<bool> reverse;
    std::optional<double> speed;
    std::optional<double> step;
    std::optional<double> duration;
    std::optional<bool> hideStatusItem;
    int appRuleCount = 0;

    // Nothing known but whether the application is on disk.
    static LegacyScrollProfile empty(bool installed) {
        LegacyScrollProfile profile;
        profile.installed = installed;
        return profile;
    }

    bool operator==(const LegacyScrollProfile&) const = default;
};

}  // namespace nuvek
