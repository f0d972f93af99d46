#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace nuvek {

// Where an application's windows stand among the visible on-screen windows, and what the
// Accessibility interface says its focused and main windows are called. Logged by the
// activation engine to explain why an application did or did not count as in front.
struct AppWindowLevelSnapshot {
    std::optional<int> targetWindowRank;  // 0: its first window is the front-most visible one
    std::string targetWindowTitle;
    int targetWindowCount = 0;
    std::optional<std::int32_t> topPID;
    std::string topOwner;
    std::string topTitle;
    int visibleWindowCount = 0;
    std::string axFocusedTitle;
    std::string axMainTitle;

    // The ten text fields of the events log.
    std::map<std::string, std::string> payload() const;

    bool operator==(const AppWindowLevelSnapshot&) const = default;
};

}  // namespace nuvek
