#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Workspace.h"

namespace nuvek {

// What one inventory scan saw and left out, for the events log.
struct CandidateInventory {
    static constexpr std::size_t samplesPerReason = 4;

    int rawRunningAppCount = 0;
    int regularAppCount = 0;
    int rawWindowCount = 0;
    int includedWindowCount = 0;
    int fallbackAppCandidateCount = 0;
    int filteredAppCount = 0;
    int filteredWindowCount = 0;
    int includedMinimizedCount = 0;
    int includedHiddenCount = 0;
    int includedFullscreenCount = 0;
    std::map<std::string, int> filteredReasons;
    std::map<std::string, std::vector<std::string>> filteredSamples;

    // Counts the reason; keeps the first few samples: the application's name (else identifier,
    // else "pid:N"), with ":" and the title when the trimmed title is not empty.
    void recordFiltered(const std::string& reason, const RunningApplication& app,
                        std::string_view title);
    // "reason:count" by count, highest first (ties by reason), joined with ",".
    std::string reasonSummary() const;
    // "reason=sample|sample" by reason, joined with ";".
    std::string sampleSummary() const;

    bool operator==(const CandidateInventory&) const = default;
};

}  // namespace nuvek
