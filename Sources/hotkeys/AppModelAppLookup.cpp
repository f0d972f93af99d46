/*
 * Finds applications for the model, both installed bundles and running processes. Installed ones
 * come from walking the application folders in search order and comparing file names and bundle
 * facts; running ones are filtered and ranked by a score. The browser choice builds on both the
 * folder walk and the workspace's own answer. Folder listings and bundle facts go through
 * lookupMemo_ when it is set, so lookups sharing a memo do not read the disk twice for the same
 * path.
 */
#include <algorithm>
#include <array>
#include <system_error>

#include "AppModel.h"
#include "hotkeys/OpenAppTargetText.h"
#include "rules/MakerSite.h"
#include "rules/Utf8Text.h"

namespace nuvek {

namespace {

constexpr std::array<std::string_view, 10> kBrowserWords = {
    "browser", "浏览器", "safari", "firefox", "edge", "brave", "arc", "opera", "vivaldi", "360",
};

bool isApplicationEntry(const std::filesystem::path& entry) {
    return entry.extension() == ".app";
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Returns the matching application with the highest score, skipping terminated ones, or nothing if
// none match. Starting at -1 lets an application that scores 0 still be chosen.
template <class Matches>
std::optional<RunningApplication> bestRunning(const Workspace& workspace, Matches matches) {
    std::optional<RunningApplication> best;
    int bestScore = -1;
    for (auto& app : workspace.runningApplications()) {
        if (app.isTerminated || !matches(app)) continue;
        const int score = AppModel::appSelectionScore(app);
        // Strictly greater, so among equal scores the first one listed wins.
        if (score > bestScore) {
            bestScore = score;
            best = std::move(app);
        }
    }
    return best;
}

}  // namespace

// Lists a folder's visible entries in path order. A missing or unreadable folder gives an empty
// list instead of an exception, and an error midway keeps the entries found so far. Whatever comes
// out is remembered, so a memo does not notice later changes to a folder it has listed.
std::vector<std::filesystem::path> AppModel::applicationEntries(
    const std::filesystem::path& folder) const {
    if (lookupMemo_) {
        if (auto found = lookupMemo_->listings.find(folder); found != lookupMemo_->listings.end()) {
            return found->second;
        }
    }
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const auto name = it->path().filename().string();
        // Names with a leading dot are hidden files.
        if (!name.empty() && name.front() != '.') entries.push_back(it->path());
    }
    // The listing order of a folder is the file system's; name order keeps it the same everywhere.
    std::sort(entries.begin(), entries.end());
    if (lookupMemo_) lookupMemo_->listings[folder] = entries;
    return entries;
}

// Reads what the lookups need from a bundle. A path that cannot be read as one yields facts with
// `exists` left unset, and that answer is remembered too, so a failed read is not repeated under
// the same memo.
AppModel::BundleFacts AppModel::bundleFactsAt(const std::filesystem::path& url) const {
    if (lookupMemo_) {
        if (auto found = lookupMemo_->bundles.find(url); found != lookupMemo_->bundles.end()) {
            return found->second;
        }
    }
    BundleFacts facts;
    if (auto bundle = env_.bundles->read(url)) {
        facts.exists = true;
        facts.bundleIdentifier = bundle->bundleIdentifier();
        facts.displayName = bundle->string("CFBundleDisplayName");
        facts.bundleName = bundle->string("CFBundleName");
    }
    if (lookupMemo_) lookupMemo_->bundles[url] = facts;
    return facts;
}

// The first match in folder order, then in path order, wins. Both sides are normalized before
// comparing, and a name that normalizes to nothing matches nothing.
std::optional<std::filesystem::path> AppModel::installedApplicationURL(
    std::string_view name) const {
    const std::string wanted = normalizedApplicationName(name);
    if (wanted.empty()) return std::nullopt;
    for (const auto& folder : applicationFolders_.searchOrder()) {
        for (const auto& entry : applicationEntries(folder)) {
            if (!isApplicationEntry(entry)) continue;
            // The file name is tried before the bundle is read, which spares a disk read when it
            // already matches.
            if (normalizedApplicationName(entry.stem().string()) == wanted) return entry;
            const BundleFacts facts = bundleFactsAt(entry);
            for (const auto& candidate : {facts.displayName, facts.bundleName}) {
                if (candidate && normalizedApplicationName(*candidate) == wanted) return entry;
            }
        }
    }
    return std::nullopt;
}

// Prefers the display name, then the bundle name, then the file name without its extension. A name
// that is blank after trimming counts as missing, so "/Applications/Foo.app" with a blank display
// name and no bundle name gives "Foo".
std::string AppModel::applicationDisplayName(const std::filesystem::path& url) const {
    const BundleFacts facts = bundleFactsAt(url);
    const std::string fallback = url.stem().string();
    for (const auto& candidate :
         {facts.displayName, facts.bundleName, std::optional<std::string>(fallback)}) {
        if (!candidate) continue;
        const auto trimmed = trimWhitespace(*candidate);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return fallback;
}

// Ranks processes that match the same request. The extras add up to at most 40 + 20 + 8 + 4 = 72,
// so an accessory reaches 92 at best and never beats a regular application, which starts at 100.
// Being active outweighs the other three extras together, 40 against 32. Changing one weight can
// upset this order.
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
        return app.bundleIdentifier && *app.bundleIdentifier == bundleID;
    });
}

std::optional<RunningApplication> AppModel::preferredRunningApplicationNamed(
    std::string_view name) const {
    return bestRunning(*env_.workspace, [&](const RunningApplication& app) {
        // A process without a name is compared as an empty string.
        return equalsIgnoringCase(app.localizedName.value_or(""), name);
    });
}

// Collects the applications whose display name or bundle identifier contains one of the browser
// words. Both are lowercased first, since the words are written in lower case.
std::vector<std::filesystem::path> AppModel::installedBrowserApplicationURLs() const {
    struct Browser {
        std::filesystem::path url;
        std::string displayName;
    };
    std::vector<Browser> browsers;
    for (const auto& folder : applicationFolders_.browserSearchOrder()) {
        for (const auto& entry : applicationEntries(folder)) {
            if (!isApplicationEntry(entry)) continue;
            std::string displayName = applicationDisplayName(entry);
            const std::string loweredName = lowercasedAscii(displayName);
            const std::string loweredID =
                lowercasedAscii(bundleFactsAt(entry).bundleIdentifier.value_or(""));
            const bool browser =
                std::any_of(kBrowserWords.begin(), kBrowserWords.end(), [&](std::string_view word) {
                    return loweredName.find(word) != std::string::npos ||
                           loweredID.find(word) != std::string::npos;
                });
            if (browser) browsers.push_back({entry, std::move(displayName)});
        }
    }
    // Sorting is by the bytes of the name, so capitals come before small letters. Being stable, it
    // keeps browsers of equal name in folder search order.
    std::stable_sort(browsers.begin(), browsers.end(), [](const Browser& a, const Browser& b) {
        return a.displayName < b.displayName;
    });
    std::vector<std::filesystem::path> urls;
    for (auto& browser : browsers) urls.push_back(std::move(browser.url));
    return urls;
}

// Takes the application the workspace names for opening the maker's site if it is still on disk,
// otherwise the first installed browser by name that is. With neither there is no target.
std::optional<AppModel::BrowserShortcutTarget> AppModel::preferredBrowserShortcutTarget() const {
    std::optional<std::filesystem::path> choice;
    if (auto handler = env_.workspace->urlForApplicationToOpen(kMakerSiteOrigin);
        handler && fileExists(*handler)) {
        choice = std::move(handler);
    } else {
        for (auto& url : installedBrowserApplicationURLs()) {
            // Checked again because a listing from the memo can be older than the disk.
            if (fileExists(url)) {
                choice = std::move(url);
                break;
            }
        }
    }
    if (!choice) return std::nullopt;
    const auto identifier = bundleFactsAt(*choice).bundleIdentifier;
    // The target is "bundle:" followed by the identifier, which does not depend on where the
    // application lies; a bundle without an identifier is named by its path.
    return BrowserShortcutTarget{applicationDisplayName(*choice),
                                 identifier ? "bundle:" + *identifier : choice->string()};
}

// An application counts as existing if the workspace can locate it or, failing that, if a process
// with this identifier is running, which covers programs the workspace does not find.
bool AppModel::bundleIdentifierExists(std::string_view bundleID) const {
    return env_.workspace->urlForApplication(bundleID) ||
           preferredRunningApplication(bundleID).has_value();
}

}  // namespace nuvek
