/*
 * Finds installed and running applications by name, path or bundle identifier. Folder listings and
 * bundle facts are filled on first use into the memo that lookupMemo_ points to, and the searches
 * over them open a LookupBatch first. Installed applications are found in folder search order,
 * running ones by score. The browser choice builds on both the workspace's handler and the
 * installed list.
 */
#include <algorithm>
#include <array>
#include <set>
#include <system_error>

#include "AppModelInternals.h"
#include "hotkeys/activation/OpenAppTargetText.h"
#include "platform/FileIO.h"
#include "rules/MakerSite.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"
#include "text/TextFolding.h"

namespace nuvek {

namespace {

// Looked for as substrings of lowercased names and identifiers, so a new word must be lowercase to
// match.
constexpr std::array<std::string_view, 10> kBrowserWords = {
    "browser", "浏览器", "safari", "firefox", "edge", "brave", "arc", "opera", "vivaldi", "360",
};

// Desktop entries of one id in several folders: the first folder's wins, even an unlisted one
// (that is how a person hides a system entry), so the later ones are no applications.
class EntryShadowing {
  public:
    explicit EntryShadowing(bool active) : active_(active) {}
    // Asking also records: the first call with an identifier returns false and later ones return
    // true. An entry without an identifier is not hidden, and when inactive nothing is recorded.
    bool hides(const std::optional<std::string>& identifier) {
        return active_ && identifier && !seen_.insert(*identifier).second;
    }

  private:
    bool active_;
    std::set<std::string> seen_;
};

// Picks the highest score among the matching applications that have not terminated; on a tie the
// one listed first stays.
template <class Matches>
std::optional<RunningApplication> bestRunning(const Workspace& workspace, Matches matches) {
    std::optional<RunningApplication> best;
    // Below the lowest score, 0, so that a hidden application with no other merit can still be
    // chosen.
    int bestScore = -1;
    for (auto& app : workspace.runningApplications()) {
        if (app.isTerminated || !matches(app)) continue;
        const int score = AppModel::appSelectionScore(app);
        if (score > bestScore) {
            bestScore = score;
            best = std::move(app);
        }
    }
    return best;
}

}  // namespace

const std::vector<AppModel::ApplicationEntry>& AppModel::applicationEntries(
    const std::filesystem::path& folder) const {
    // The entry is created before the folder is read, so a missing or empty folder is remembered
    // as an empty listing and not read again.
    auto [found, inserted] = lookupMemo_->listings.try_emplace(folder.native());
    if (!inserted) return found->second;
    std::vector<ApplicationEntry>& entries = found->second;
    const std::string_view extension = applicationFolders_.usesDesktopEntries()
                                           ? ApplicationFolders::desktopEntryExtension
                                           : std::string_view(".app");
    std::error_code error;
    // The error code keeps a missing or unreadable folder from throwing; the loop ends and
    // whatever was gathered so far is used.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& url = it->path();
        const std::string name = url.filename().string();
        if (name.starts_with('.') || url.extension() != extension) continue;
        // The name is normalized once here, "Safari.app" to "safari", so that searches compare
        // plain strings.
        entries.push_back({url, normalizedApplicationName(url.stem().string())});
    }
    // A folder's listing order is the file system's; name order keeps it the same everywhere.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.url.native() < b.url.native(); });
    return entries;
}

const AppModel::BundleFacts& AppModel::bundleFactsAt(const std::filesystem::path& url) const {
    // A failed read is remembered too: the facts keep their defaults and later calls return them
    // without another try.
    auto [found, inserted] = lookupMemo_->bundles.try_emplace(url.native());
    BundleFacts& facts = found->second;
    if (!inserted) return facts;
    if (auto bundle = env_.bundles->read(url)) {
        facts.exists = true;
        facts.listed = bundle->listed;
        facts.bundleIdentifier = bundle->bundleIdentifier();
        facts.displayName = bundle->string("CFBundleDisplayName");
        // A desktop entry has one name, Name, localised the way its reader found for the user.
        if (url.extension() == ApplicationFolders::desktopEntryExtension) {
            facts.displayName = bundle->localizedString("CFBundleName");
        }
        facts.bundleName = bundle->string("CFBundleName");
        if (facts.displayName) {
            facts.comparableDisplayName = normalizedApplicationName(*facts.displayName);
        }
        if (facts.bundleName)
            facts.comparableBundleName = normalizedApplicationName(*facts.bundleName);
    }
    return facts;
}

std::optional<std::filesystem::path> AppModel::installedApplicationURL(
    std::string_view name) const {
    const std::string wanted = normalizedApplicationName(name);
    // A blank name, or just ".app", normalizes to nothing and finds nothing. It also means that a
    // bundle lacking a name cannot match below.
    if (wanted.empty()) return std::nullopt;
    LookupBatch batch(*this);
    // A bundle's own name needs no read of it; a desktop entry must be read to know it is listed.
    const bool desktopEntries = applicationFolders_.usesDesktopEntries();
    EntryShadowing shadowing(desktopEntries);
    // Folder order decides before anything else: a match in an earlier folder wins over one in a
    // later folder, and within a folder the entries go by path.
    for (const auto& folder : applicationFolders_.searchOrder()) {
        for (const auto& entry : applicationEntries(folder)) {
            if (!desktopEntries && entry.comparableName == wanted) return entry.url;
            const BundleFacts& facts = bundleFactsAt(entry.url);
            // hides() must come before the listed test. An unlisted entry has to record its
            // identifier before it is skipped, or the same entry in a later folder would show up.
            if (shadowing.hides(facts.bundleIdentifier) || !facts.listed) continue;
            if (entry.comparableName == wanted || facts.comparableDisplayName == wanted ||
                facts.comparableBundleName == wanted) {
                return entry.url;
            }
        }
    }
    return std::nullopt;
}

std::string AppModel::applicationDisplayName(const std::filesystem::path& url) const {
    LookupBatch batch(*this);
    const BundleFacts& facts = bundleFactsAt(url);
    std::string fallback = url.stem().string();
    // Display name, then bundle name, then file name; a name of only spaces is passed over like a
    // missing one.
    for (const auto& candidate :
         {facts.displayName, facts.bundleName, std::optional<std::string>(fallback)}) {
        if (!candidate) continue;
        const auto trimmed = trimWhitespace(*candidate);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return fallback;
}

// The policy weights keep a regular application ahead of any accessory one: a regular one scores
// at least 100, an accessory one at most 20 + 40 + 20 + 8 + 4 = 92. Being active, at 40, outweighs
// the other three extras together, which come to 32.
int AppModel::appSelectionScore(const RunningApplication& application) {
    int score = 0;
    switch (application.activationPolicy) {
        case ActivationPolicy::regular:
            score = 100;
            break;
        case ActivationPolicy::accessory:
            score = 20;
            break;
        case ActivationPolicy::prohibited:
            score = 0;
            break;
    }
    if (application.isActive) score += 40;
    if (!application.isHidden) score += 20;
    if (application.bundleURL) score += 8;
    if (application.localizedName) score += 4;
    return score;
}

std::optional<RunningApplication> AppModel::preferredRunningApplication(
    std::string_view bundleID) const {
    return bestRunning(*env_.workspace, [&](const RunningApplication& app) {
        // Identifiers are compared exactly, case included, unlike the names below.
        return app.bundleIdentifier && *app.bundleIdentifier == bundleID;
    });
}

std::optional<RunningApplication> AppModel::preferredRunningApplicationNamed(
    std::string_view name) const {
    return bestRunning(*env_.workspace, [&](const RunningApplication& app) {
        // An application without a name compares as empty text, so a non-empty name passes it by.
        return equalsIgnoringUnicodeCase(app.localizedName.value_or(""), name);
    });
}

std::vector<std::filesystem::path> AppModel::installedBrowserApplicationURLs() const {
    struct Browser {
        std::filesystem::path url;
        std::string displayName;
    };
    std::vector<Browser> browsers;
    LookupBatch batch(*this);
    // Desktop entries hidden by an earlier folder must not return here as browsers, so the same
    // rule applies as in the search by name.
    EntryShadowing shadowing(applicationFolders_.usesDesktopEntries());
    for (const auto& folder : applicationFolders_.browserSearchOrder()) {
        for (const auto& entry : applicationEntries(folder)) {
            const BundleFacts& facts = bundleFactsAt(entry.url);
            if (shadowing.hides(facts.bundleIdentifier) || !facts.listed) continue;
            std::string displayName = applicationDisplayName(entry.url);
            const std::string loweredName = TextFolding::lowercased(displayName);
            const std::string loweredID =
                TextFolding::lowercased(facts.bundleIdentifier.value_or(""));
            const bool browser =
                std::any_of(kBrowserWords.begin(), kBrowserWords.end(), [&](std::string_view word) {
                    return loweredName.find(word) != std::string::npos ||
                           loweredID.find(word) != std::string::npos;
                });
            if (browser) browsers.push_back({entry.url, std::move(displayName)});
        }
    }
    // Stable, so browsers with the same display name keep their folder order. The comparison is by
    // bytes, which puts capitals before lowercase letters.
    std::stable_sort(browsers.begin(), browsers.end(), [](const Browser& a, const Browser& b) {
        return a.displayName < b.displayName;
    });
    std::vector<std::filesystem::path> urls;
    urls.reserve(browsers.size());
    for (auto& browser : browsers) urls.push_back(std::move(browser.url));
    return urls;
}

// Prefers the application the workspace names for the site's address; failing that, takes the
// first installed browser by display name. Both must still exist on disk, as a handler or a
// listing can point to something removed.
std::optional<AppModel::BrowserShortcutTarget> AppModel::preferredBrowserShortcutTarget() const {
    LookupBatch batch(*this);
    std::optional<std::filesystem::path> choice;
    if (auto handler = env_.workspace->urlForApplicationToOpen(kMakerSiteOrigin);
        handler && fileExists(*handler)) {
        choice = std::move(handler);
    } else {
        for (auto& url : installedBrowserApplicationURLs()) {
            if (fileExists(url)) {
                choice = std::move(url);
                break;
            }
        }
    }
    if (!choice) return std::nullopt;
    // Without a bundle identifier the target falls back to the application's path.
    const auto identifier = bundleFactsAt(*choice).bundleIdentifier;
    return BrowserShortcutTarget{applicationDisplayName(*choice),
                                 identifier ? bundleTarget(*identifier) : choice->string()};
}

// A running application counts even if the workspace reports no location for its identifier.
bool AppModel::bundleIdentifierExists(std::string_view bundleID) const {
    return env_.workspace->urlForApplication(bundleID) ||
           preferredRunningApplication(bundleID).has_value();
}

}  // namespace nuvek
