/*
 * Ranks the catalogue's applications by usage and tests them against typed text.
 * makeLauncherCatalogue() derives words and name ranks once; filterPositions() and countMatches()
 * then fold the query and test applications with matchTier(), and only filterPositions() goes on
 * to score and order what matched. One UsageMoment serves a whole ordering, so its scores rest on
 * the same time and the same running applications. In a LauncherCatalogue, position i means the
 * same application in apps, words and nameRanks, so none of the three may be reordered alone.
 */
#include "launcher/LauncherMatching.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <system_error>

namespace nuvek {
namespace {

// The closing slash keeps a sibling folder out: "/Applications/" is no prefix of
// "/ApplicationsOld/X.app". A folder that already ends in a slash, such as "/", gets no second
// one.
std::string folderPrefix(const std::filesystem::path& folder) {
    std::string text = folder.lexically_normal().string();
    if (!text.ends_with('/')) text += '/';
    return text;
}

// The bands are tested from the shortest and do not add up: an age of exactly 86,400 seconds earns
// usedThisWeek, three days earn the same, thirty days nothing. A date ahead of now gives a
// negative age and falls in the first band.
std::int64_t recencyPart(const std::optional<Clock::WallTime>& lastUsed, Clock::WallTime now) {
    if (!lastUsed) return 0;
    const double age = std::chrono::duration<double>(now - *lastUsed).count();
    if (age < UsageScoring::day) return UsageScoring::usedToday;
    if (age < 7 * UsageScoring::day) return UsageScoring::usedThisWeek;
    if (age < 30 * UsageScoring::day) return UsageScoring::usedThisMonth;
    return 0;
}

// A stable order of positions by score (higher first), then sort key.
void orderByScoreAndName(std::vector<std::size_t>& positions,
                         const std::vector<std::int64_t>& scores,
                         const std::vector<std::string>& keys) {
    // The keys are compared as plain strings, so the collation runs once per name and not in every
    // comparison.
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        if (scores[a] != scores[b]) return scores[a] > scores[b];
        return keys[a] < keys[b];
    });
}

}  // namespace

std::vector<std::string> normalizedWords(std::string_view name, const TextFolding& folding) {
    // The split folds first and keeps only runs of letters and numbers: each piece is already
    // in the folded form, so folding it again would change nothing.
    return folding.words(name);
}

UsageMoment usageMoment(const LauncherServices& services) {
    UsageMoment moment;
    // An empty std::function would throw when called; without one, no application counts as
    // running.
    if (services.runningApplications) {
        for (const auto& application : services.runningApplications()) {
            if (application.bundleIdentifier) {
                moment.runningBundleIdentifiers.insert(*application.bundleIdentifier);
            }
        }
    }
    moment.now = services.clock->now();
    // The system's folders lie below the configured system root, "/" in the program.
    moment.systemPrefix = folderPrefix(services.folders.systemApplications.parent_path());
    moment.applicationsPrefix = folderPrefix(services.folders.applications);
    return moment;
}

// A sum of independent parts. Used 12 times, running, last used three days ago and inside the
// Applications folder: 12 + 8,000 + 1,000 + 120 = 9,132. The count alone can bring up to 50,000,
// so heavy use can outweigh all the other parts together.
std::int64_t usageScore(const LauncherApp& app, const UsageMoment& moment) {
    std::int64_t score = std::min(app.useCount, UsageScoring::useCountCap);
    // An application without an identifier never counts as running, even if the set holds an empty
    // string.
    if (!app.bundleIdentifier.empty() &&
        moment.runningBundleIdentifiers.contains(app.bundleIdentifier)) {
        score += UsageScoring::running;
    }
    score += recencyPart(app.lastUsedDate, moment.now);
    // At most one folder part applies, the system folder first; an application in neither keeps
    // its score unchanged.
    if (app.path.starts_with(moment.systemPrefix)) {
        score += UsageScoring::inSystemFolder;
    } else if (app.path.starts_with(moment.applicationsPrefix)) {
        score += UsageScoring::inApplicationsFolder;
    }
    return score;
}

std::int64_t usageScore(const LauncherApp& app, const LauncherServices& services) {
    return usageScore(app, usageMoment(services));
}

void sortInCatalogueOrder(std::vector<LauncherApp>& apps, const LauncherServices& services,
                          const TextCollation& collation) {
    const UsageMoment moment = usageMoment(services);
    // Scores and keys are worked out once per application before sorting, since the comparison
    // needs them many times. Both are indexed by the original position, so apps must not move
    // until the order is known.
    std::vector<std::int64_t> scores(apps.size());
    std::vector<std::string> keys(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
        scores[i] = usageScore(apps[i], moment);
        keys[i] = collation.sortKey(apps[i].name);
    }
    std::vector<std::size_t> positions(apps.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    orderByScoreAndName(positions, scores, keys);
    std::vector<LauncherApp> ordered;
    ordered.reserve(apps.size());
    // Each position occurs exactly once, so no application is moved from twice.
    for (std::size_t position : positions) ordered.push_back(std::move(apps[position]));
    apps = std::move(ordered);
}

std::vector<LauncherApp> cachedApps(const LauncherAppIndex& index, const LauncherServices& services,
                                    const TextCollation& collation) {
    std::vector<LauncherApp> apps;
    for (const auto& app : index.apps) {
        std::error_code error;
        // With an error code, a path that cannot be examined counts as missing instead of
        // throwing. It is left out of this result only; the index stays as it was.
        if (std::filesystem::exists(app.path, error)) apps.push_back(app);
    }
    sortInCatalogueOrder(apps, services, collation);
    return apps;
}

LauncherCatalogue makeLauncherCatalogue(std::vector<LauncherApp> apps, const TextFolding& folding,
                                        const TextCollation& collation) {
    LauncherCatalogue catalogue;
    catalogue.words.reserve(apps.size());
    std::vector<std::string> keys;
    keys.reserve(apps.size());
    for (const auto& app : apps) {
        catalogue.words.push_back(normalizedWords(app.name, folding));
        keys.push_back(collation.sortKey(app.name));
    }
    std::vector<std::uint32_t> byName(apps.size());
    std::iota(byName.begin(), byName.end(), std::uint32_t{0});
    // A plain sort is enough: names with equal keys get the same rank, so their order among
    // themselves has no effect.
    std::sort(byName.begin(), byName.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    catalogue.nameRanks.resize(apps.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < byName.size(); ++i) {
        // The rank rises only where the key changes. Keys "b", "a", "b" sort to positions 1, 0, 2
        // (the last two in either order) and give the ranks 1, 0, 1.
        if (i > 0 && keys[byName[i]] != keys[byName[i - 1]]) ++rank;
        catalogue.nameRanks[byName[i]] = rank;
    }
    catalogue.apps = std::move(apps);
    return catalogue;
}

// The tests run from best to worst and the first hit decides. With normalizedName
// "visualstudiocode", the words "visual", "studio", "code" and initials "vsc": "code" gives 1,
// "vis" 2, "vsc" 3, "stu" 4 and "vs" 5. The query must be folded and not empty, as every text
// starts with an empty one; both callers deal with that case first.
std::optional<int> matchTier(const LauncherApp& app, const std::vector<std::string>& words,
                             std::string_view foldedQuery) {
    const std::string_view q = foldedQuery;
    const auto anyWord = [&](auto test) { return std::any_of(words.begin(), words.end(), test); };
    if (app.normalizedName == q) return 0;
    if (anyWord([&](const std::string& word) { return word == q; })) return 1;
    if (app.normalizedName.starts_with(q)) return 2;
    if (app.initials == q) return 3;
    if (anyWord([&](const std::string& word) { return word.starts_with(q); })) return 4;
    if (app.initials.starts_with(q)) return 5;
    if (app.searchTokens.find(q) != std::string::npos) return 6;
    return std::nullopt;
}

std::vector<std::size_t> filterPositions(const LauncherCatalogue& catalogue, std::string_view query,
                                         const LauncherServices& services,
                                         const TextFolding& folding, std::size_t limit) {
    const std::string q = folding.normalize(query);
    const std::size_t count = catalogue.apps.size();
    std::vector<std::size_t> positions;
    // Text that folds to nothing filters nothing: the catalogue's own order is returned, in full
    // even where limit is smaller.
    if (q.empty()) {
        positions.resize(count);
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        return positions;
    }
    struct Match {
        int tier;
        std::int64_t score;
        std::uint32_t nameRank;
        std::size_t position;
    };
    std::vector<Match> matches;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto tier = matchTier(catalogue.apps[i], catalogue.words[i], q)) {
            // The score stays 0 until matching is done, so applications that do not match cost no
            // scoring.
            matches.push_back({*tier, 0, catalogue.nameRanks[i], i});
        }
    }
    // Scores of the matches only, from one reading of the running applications.
    const UsageMoment moment = usageMoment(services);
    for (Match& match : matches) match.score = usageScore(catalogue.apps[match.position], moment);
    // The position last makes the order total, so the plain sort keeps equals as given.
    const auto better = [](const Match& a, const Match& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        if (a.score != b.score) return a.score > b.score;
        if (a.nameRank != b.nameRank) return a.nameRank < b.nameRank;
        return a.position < b.position;
    };
    // Only the part that is kept gets ordered: of 300 matches with a limit of 8, the best 8 are
    // sorted to the front and the other 292 cut off. The size test also keeps the default limit
    // out of this branch, where it would not fit std::ptrdiff_t.
    if (matches.size() > limit) {
        std::partial_sort(matches.begin(), matches.begin() + std::ptrdiff_t(limit), matches.end(),
                          better);
        matches.resize(limit);
    } else {
        std::sort(matches.begin(), matches.end(), better);
    }
    positions.reserve(matches.size());
    for (const Match& match : matches) positions.push_back(match.position);
    return positions;
}

std::size_t countMatches(const LauncherCatalogue& catalogue, std::string_view query,
                         const TextFolding& folding, std::size_t enough) {
    const std::string q = folding.normalize(query);
    const std::size_t count = catalogue.apps.size();
    // Agrees with filterPositions(), where an empty folded query matches everything, but here the
    // cap applies.
    if (q.empty()) return std::min(count, enough);
    std::size_t matched = 0;
    // Stops as soon as enough are found; with enough = 1 this only answers whether anything
    // matches.
    for (std::size_t i = 0; i < count && matched < enough; ++i) {
        if (matchTier(catalogue.apps[i], catalogue.words[i], q)) ++matched;
    }
    return matched;
}

std::vector<LauncherApp> filter(const LauncherCatalogue& catalogue, std::string_view query,
                                const LauncherServices& services, const TextFolding& folding) {
    const auto positions = filterPositions(catalogue, query, services, folding);
    std::vector<LauncherApp> apps;
    apps.reserve(positions.size());
    for (std::size_t position : positions) {
        // Copied, not moved, because the catalogue stays in use for further queries.
        apps.push_back(catalogue.apps[position]);
    }
    return apps;
}

}  // namespace nuvek
