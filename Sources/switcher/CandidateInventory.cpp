/*
 * Tallies by reason what a window scan leaves out and renders the tallies as compact single-line
 * text, relying on the maps to keep the reasons in sorted order.
 */
#include "switcher/CandidateInventory.h"

#include <algorithm>

#include "switcher/ClassicTabSwitcherWindowCandidate.h"

namespace nuvek {

void CandidateInventory::recordFiltered(const std::string& reason, const RunningApplication& app,
                                        std::string_view title) {
    ++filteredReasons[reason];
    auto& samples = filteredSamples[reason];
    // The count has already gone up, so a fifth item under the same reason is still counted but
    // leaves no sample.
    if (samples.size() >= samplesPerReason) return;
    std::string sample;
    if (app.localizedName && !app.localizedName->empty()) {
        sample = *app.localizedName;
    } else if (app.bundleIdentifier) {
        sample = *app.bundleIdentifier;
    } else {
        sample = "pid:" + std::to_string(app.processIdentifier);
    }
    // Trimming only decides whether there is a title to show; the title itself is added untrimmed.
    if (!trimmedSwitcherText(title).empty()) {
        sample += ':';
        sample += title;
    }
    samples.push_back(std::move(sample));
}

std::string CandidateInventory::reasonSummary() const {
    std::vector<std::pair<std::string, int>> sorted(filteredReasons.begin(), filteredReasons.end());
    // The map delivers the reasons sorted, and a stable sort keeps that order among equal counts:
    // a=1, b=3, c=1 gives "b:3,a:1,c:1".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string summary;
    for (const auto& [reason, count] : sorted) {
        if (!summary.empty()) summary += ',';
        summary += reason + ':' + std::to_string(count);
    }
    return summary;
}

std::string CandidateInventory::sampleSummary() const {
    std::string summary;
    for (const auto& [reason, samples] : filteredSamples) {
        if (!summary.empty()) summary += ';';
        summary += reason + '=';
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i > 0) summary += '|';
            summary += samples[i];
        }
    }
    return summary;
}

}  // namespace nuvek
