#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotkeys/executors/WindowAccess.h"
#include "platform/Clock.h"
#include "switcher/CandidateInventory.h"
#include "switcher/ClassicTabSwitcherWindowCandidate.h"

namespace nuvek {

class TextCollation;

// The result of one inventory scan.
struct CandidateRefreshSnapshot {
    std::vector<CandidateRef> candidates;
    int appCount = 0;
    int windowCount = 0;
    int visibleWindowCount = 0;
    int slowAppCount = 0;
    std::vector<std::string> slowApps;
    bool budgetExceeded = false;
    CandidateInventory inventory;
};

// What a scan works on: values captured on the main thread when it was requested.
struct CandidateScanRequest {
    std::vector<std::string> activationOrder;  // bundle identifiers, most recent first
    double startedAt = 0;                      // uptime of the request
    double refreshBudget = 0.65;
    double slowAppBudget = 0.12;
};

// Lists the switchable windows of the running regular applications (and applications with no
// usable window), in switching order. Reads only the desktop; runs on the candidate queue.
CandidateRefreshSnapshot scanWindowCandidates(const WindowAccess& access, const Clock& clock,
                                              const TextCollation& collation,
                                              const CandidateScanRequest& request);

// Switching order: on-screen front to back, unminimised first, recently activated first, then
// application names and titles in the collation's order; a stable sort.
void orderCandidates(std::vector<CandidateRef>& candidates,
                     const std::vector<std::string>& activationOrder,
                     const TextCollation& collation);

// Position of the application's bundle identifier in the activation order; the largest value
// without an identifier or outside the order.
std::int64_t activationRank(const RunningApplication& app,
                            const std::vector<std::string>& activationOrder);

bool isSwitchableWindow(std::string_view title, bool minimized,
                        std::optional<std::int64_t> visibleRank);
std::string filteredWindowReason(std::string_view title, bool minimized,
                                 std::optional<std::int64_t> visibleRank);

}  // namespace nuvek
