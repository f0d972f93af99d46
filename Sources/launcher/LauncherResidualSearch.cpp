/*
 * Finds what an application left in the Library folders of a home and lists it as text.
 * findResidualCandidates() walks the roots in their fixed order, lets isResidualCandidate() judge
 * each visible entry, and sorts the hits by abbreviated path. residualCandidatesListText() writes
 * those same abbreviated paths in whatever order it is given.
 */
#include "launcher/LauncherResidualSearch.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "launcher/HomeAbbreviation.h"
#include "launcher/LauncherResidualMatching.h"
#include "text/TextCollation.h"
#include "text/TextFolding.h"

namespace nuvek {

namespace {

// The visible entries of a folder, by name: the order the collation then cannot separate (names
// differing only in case) must not depend on the file system's.
std::vector<std::filesystem::path> visibleEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // increment(error) reports a failure where ++ would throw.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& entry = it->path();
        if (!entry.filename().string().starts_with('.')) entries.push_back(entry);
    }
    // A failure partway also discards the entries already gathered, so a folder is given whole or
    // not at all.
    if (error) return {};
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

std::vector<LauncherUninstallResidualCandidate> findResidualCandidates(
    std::string_view bundleID, std::string_view appName, const std::filesystem::path& home,
    const TextFolding& folding, const TextCollation& collation) {
    std::vector<LauncherUninstallResidualCandidate> found;
    std::set<std::string> taken;
    for (const std::string_view root : kLauncherResidualRoots) {
        for (const auto& entry : visibleEntries(home / "Library" / root)) {
            if (!isResidualCandidate(entry, bundleID, appName, folding)) continue;
            LauncherUninstallResidualCandidate candidate{entry, std::string(root)};
            // The id goes into the set before the candidate is moved from; a repeated id keeps its
            // first find.
            if (taken.insert(candidate.id()).second) found.push_back(std::move(candidate));
        }
    }
    // Holds the text to sort by, so each path is abbreviated once and not in every comparison.
    struct Keyed {
        std::string shown;
        LauncherUninstallResidualCandidate candidate;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(found.size());
    for (auto& candidate : found) {
        // Braces evaluate from left to right, so the url is read before the candidate is moved
        // away.
        keyed.push_back({abbreviatingHome(candidate.url, home), std::move(candidate)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        return collation.less(a.shown, b.shown);
    });
    std::vector<LauncherUninstallResidualCandidate> sorted;
    sorted.reserve(keyed.size());
    for (auto& item : keyed) sorted.push_back(std::move(item.candidate));
    return sorted;
}

std::string residualCandidatesListText(
    const std::vector<LauncherUninstallResidualCandidate>& candidates,
    const std::filesystem::path& home) {
    std::string text;
    for (const auto& candidate : candidates) {
        // The break goes before each line but the first, so none trails and an empty list gives an
        // empty text.
        if (!text.empty()) text += '\n';
        text += "• [" + candidate.rootName + "] " + abbreviatingHome(candidate.url, home);
    }
    return text;
}

}  // namespace nuvek
