#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "launcher/LauncherAppIndex.h"
#include "launcher/LauncherServices.h"
#include "text/TextCollation.h"
#include "text/TextFolding.h"

// Query matching and usage ranking of the launcher's catalogue. Stateless; any thread, each
// with its own TextFolding and TextCollation.

namespace nuvek {

// The folded words of a display name: folded, cut at every character that is neither a letter
// nor a number, each piece in the catalogue's folded form, empty pieces dropped.
std::vector<std::string> normalizedWords(std::string_view name, const TextFolding& folding);

// ---- usage score

struct UsageScoring {
    static constexpr std::int64_t useCountCap = 50'000;
    static constexpr std::int64_t running = 8'000;
    static constexpr std::int64_t usedToday = 2'000;     // last use less than a day ago (or ahead)
    static constexpr std::int64_t usedThisWeek = 1'000;  // less than seven days
    static constexpr std::int64_t usedThisMonth = 400;   // less than thirty days
    static constexpr std::int64_t inSystemFolder = -600;
    static constexpr std::int64_t inApplicationsFolder = 120;
    static constexpr double day = 86'400;
};

// What every score of one ordering shares: the applications running at that moment (read once,
// so one ordering sees one list), the time, and the two folders that move a score.
struct UsageMoment {
    std::unordered_set<std::string> runningBundleIdentifiers;
    Clock::WallTime now;
    std::string systemPrefix;        // "<system root>/System/": "/System/" in the program
    std::string applicationsPrefix;  // "<Applications folder>/": "/Applications/" in the program
};

UsageMoment usageMoment(const LauncherServices& services);
std::int64_t usageScore(const LauncherApp& app, const UsageMoment& moment);
// One application alone: reads the running applications for this score only.
std::int64_t usageScore(const LauncherApp& app, const LauncherServices& services);

// ---- catalogue order: higher score first, then by name in the user's order, then as given.

void sortInCatalogueOrder(std::vector<LauncherApp>& apps, const LauncherServices& services,
                          const TextCollation& collation);

// The stored catalogue's applications whose bundle still exists, in catalogue order as of now.
std::vector<LauncherApp> cachedApps(const LauncherAppIndex& index, const LauncherServices& services,
                                    const TextCollation& collation);

// ---- filter

// The applications with what matching needs of their names, which depends on the name alone:
// made once per catalogue, not once per keystroke.
struct LauncherCatalogue {
    std::vector<LauncherApp> apps;
    std::vector<std::vector<std::string>> words;  // normalizedWords() of each name
    // Each name's place in the user's order of names (equal names share one): ties of a
    // filtering compare two numbers, not two texts.
    std::vector<std::uint32_t> nameRanks;
};

LauncherCatalogue makeLauncherCatalogue(std::vector<LauncherApp> apps, const TextFolding& folding,
                                        const TextCollation& collation);

// How well an application matches a folded query: 0 (best) to 6, or none.
std::optional<int> matchTier(const LauncherApp& app, const std::vector<std::string>& words,
                             std::string_view foldedQuery);

// The positions in `catalogue.apps` of the applications that match `query`, best first: by
// tier, then usage score, then name, then catalogue position; only the first `limit` of them (a
// list that shows a few orders no more). An empty folded query gives every position in order.
// Reads the running applications once.
std::vector<std::size_t> filterPositions(
    const LauncherCatalogue& catalogue, std::string_view query, const LauncherServices& services,
    const TextFolding& folding, std::size_t limit = std::numeric_limits<std::size_t>::max());
// How many applications match `query`, counting no further than `enough`: no scores, no order.
std::size_t countMatches(const LauncherCatalogue& catalogue, std::string_view query,
                         const TextFolding& folding,
                         std::size_t enough = std::numeric_limits<std::size_t>::max());
// The same, as the applications themselves. A view showing the first few entries takes them
// from filterPositions() instead of copying every match.
std::vector<LauncherApp> filter(const LauncherCatalogue& catalogue, std::string_view query,
                                const LauncherServices& services, const TextFolding& folding);

}  // namespace nuvek
