#include "launcher/LauncherMatching.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <system_error>

namespace nuvek {
namespace {

std::string folderPrefix(const std::filesystem::path& folder) {
    std::string text = folder.lexically_normal().string();
    if (!text.ends_with('/')) text += '/';
    return text;
}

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

std::int64_t usageScore(const LauncherApp& app, const UsageMoment& moment) {
    std::int64_t score = std::min(app.useCount, UsageScoring::useCountCap);
    if (!app.bundleIdentifier.empty() &&
        moment.runningBundleIdentifiers.contains(app.bundleIdentifier)) {
        score += UsageScoring::running;
    }
    score += recencyPart(app.lastUsedDate, moment.now);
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
    for (std::size_t position : positions) ordered.push_back(std::move(apps[position]));
    apps = std::move(ordered);
}

std::vector<LauncherApp> cachedApps(const LauncherAppIndex& index, const LauncherServices& services,
                                    const TextCollation& collation) {
    std::vector<LauncherApp> apps;
    for (const auto& app : index.apps) {
        std::error_code error;
        if (std::filesystem::exists(app.path, error)) apps.push_back(app);
    }
    sortInCatalogueOrder(apps, services, collation);
    return apps;
}

LauncherCatalogue makeLauncherCatalogue(std::vector<LauncherApp> apps, const TextFolding& folding,
                                        const TextCollation& collation) {
    LauncherCatalogue catalogue;
    catalogue.words.reserve(apps.size());
    catalogue.nameKeys.reserve(apps.size());
    for (const auto& app : apps) {
        catalogue.words.push_back(normalizedWords(app.name, folding));
        catalogue.nameKeys.push_back(collation.sortKey(app.name));
    }
    catalogue.apps = std::move(apps);
    return catalogue;
}

std::optional<int> matchTier(const LauncherApp& app, const std::vector<std::string>& words,
                             std::string_view q) {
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
                                         const TextFolding& folding) {
    const std::string q = folding.normalize(query);
    const std::size_t count = catalogue.apps.size();
    std::vector<std::size_t> positions;
    if (q.empty()) {
        positions.resize(count);
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        return positions;
    }
    std::vector<int> tiers(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto tier = matchTier(catalogue.apps[i], catalogue.words[i], q)) {
            tiers[i] = *tier;
            positions.push_back(i);
        }
    }
    // Scores of the matches only, from one reading of the running applications.
    const UsageMoment moment = usageMoment(services);
    std::vector<std::int64_t> scores(count, 0);
    for (std::size_t i : positions) scores[i] = usageScore(catalogue.apps[i], moment);
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        if (tiers[a] != tiers[b]) return tiers[a] < tiers[b];
        if (scores[a] != scores[b]) return scores[a] > scores[b];
        return catalogue.nameKeys[a] < catalogue.nameKeys[b];
    });
    return positions;
}

std::vector<LauncherApp> filter(const LauncherCatalogue& catalogue, std::string_view query,
                                const LauncherServices& services, const TextFolding& folding) {
    std::vector<LauncherApp> apps;
    for (std::size_t position : filterPositions(catalogue, query, services, folding)) {
        apps.push_back(catalogue.apps[position]);
    }
    return apps;
}

}  // namespace nuvek
