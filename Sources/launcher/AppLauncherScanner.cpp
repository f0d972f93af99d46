#include "launcher/AppLauncherScanner.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include "launcher/LauncherIndexFile.h"
#include "launcher/LauncherMatching.h"
#include "rules/TargetPrefixes.h"

namespace nuvek {
namespace {

// A browser keeps the shortcuts of its installed web applications in these folders: they are
// not applications of their own.
constexpr std::string_view webAppFolders[] = {"/Chrome Apps.localized/", "/Chrome Apps/"};

bool isApplicationName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "app";
}

bool isDesktopEntryName(const std::string& name) {
    const auto& extension = ApplicationFolders::desktopEntryExtension;
    return name.size() > extension.size() && name.ends_with(extension);
}

struct FolderEntry {
    std::filesystem::path path;
    std::string name;
    bool isDirectory = false;  // a real folder, not a link to one
    bool isApplication = false;
};

// The visible entries of one folder, by name, so that which duplicate wins does not depend on
// the order the file system happens to list them in.
std::vector<FolderEntry> visibleEntries(const std::filesystem::path& folder, bool desktopEntries) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        FolderEntry entry;
        entry.name = it->path().filename().string();
        if (entry.name.starts_with('.')) continue;
        entry.path = it->path();
        std::error_code typeError;
        entry.isDirectory = it->is_directory(typeError) && !it->is_symlink(typeError);
        // Linux marks no folder as a package: a folder named like an application is one.
        // A link to a bundle is still an application; it is only never walked through.
        entry.isApplication = desktopEntries
                                  ? isDesktopEntryName(entry.name) && it->is_regular_file(typeError)
                                  : isApplicationName(entry.name) && it->is_directory(typeError);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

class Walk {
  public:
    Walk(const LauncherServices& services, const TextFolding& folding)
        : services_(services),
          folding_(folding),
          desktopEntries_(services.folders.usesDesktopEntries()) {}

    // Depth first, each folder's entries in name order, as an enumeration delivers them; an
    // explicit stack, so a deep tree cannot exhaust the thread's stack.
    void root(const std::filesystem::path& root) {
        std::vector<std::pair<std::vector<FolderEntry>, std::size_t>> stack;
        stack.emplace_back(visibleEntries(root, desktopEntries_), 0);
        while (!stack.empty()) {
            auto& [entries, next] = stack.back();
            if (next == entries.size()) {
                stack.pop_back();
                continue;
            }
            const FolderEntry entry = std::move(entries[next++]);
            if (entry.isApplication) {
                candidate(entry.path);
            } else if (entry.isDirectory) {
                stack.emplace_back(visibleEntries(entry.path, desktopEntries_), 0);
            }
        }
    }

    std::vector<LauncherApp> take() { return std::move(apps_); }

  private:
    void candidate(const std::filesystem::path& url) {
        const std::string path = url.lexically_normal().string();
        for (auto folder : webAppFolders) {
            if (path.find(folder) != std::string::npos) return;
        }
        if (desktopEntries_) {
            desktopEntry(url);
            return;
        }
        auto app = launcherApp(url, services_, folding_);
        if (!app) return;
        std::string key =
            app->bundleIdentifier.empty() ? app->path : bundleTarget(app->bundleIdentifier);
        if (!keys_.insert(std::move(key)).second) return;
        apps_.push_back(std::move(*app));
    }

    // An entry that cannot be read is no application and hides nothing; one the desktop keeps
    // out of its lists still hides the entries of its identifier further down the folders (how
    // a user takes a system application out of the menus).
    void desktopEntry(const std::filesystem::path& url) {
        const auto bundle = services_.bundles ? services_.bundles->read(url) : std::nullopt;
        if (!bundle) return;
        const auto identifier = bundle->bundleIdentifier();
        if (!identifier) return;
        if (keys_.contains(bundleTarget(*identifier))) return;
        if (!bundle->listed) {
            keys_.insert(bundleTarget(*identifier));
            return;
        }
        auto app = launcherApp(url, *bundle, services_, folding_);
        if (!app) return;
        keys_.insert(bundleTarget(*identifier));
        apps_.push_back(std::move(*app));
    }

    const LauncherServices& services_;
    const TextFolding& folding_;
    const bool desktopEntries_;
    std::vector<LauncherApp> apps_;
    std::unordered_set<std::string> keys_;
};

}  // namespace

std::vector<LauncherApp> scan(const LauncherServices& services) {
    const TextFolding folding;
    const TextCollation collation;
    return scan(services, folding, collation);
}

std::vector<LauncherApp> scan(const LauncherServices& services, const TextFolding& folding,
                              const TextCollation& collation) {
    Walk walk(services, folding);
    for (const auto& root : launcherRoots(services.folders)) {
        std::error_code error;
        if (!std::filesystem::exists(root, error)) continue;
        walk.root(root);
    }
    auto apps = walk.take();
    sortInCatalogueOrder(apps, services, collation);
    return apps;
}

bool shouldRefreshIndex(const std::optional<LauncherAppIndex>& index,
                        const LauncherServices& services) {
    if (!index) return true;
    const double age =
        std::chrono::duration<double>(services.clock->now() - index->generatedAt).count();
    if (age >= launcherIndexMaximumAge) return true;
    auto stored = index->rootSnapshots;
    auto current = currentRootSnapshots(services.folders);
    const auto byPathAndTime = [](const LauncherRootSnapshot& a, const LauncherRootSnapshot& b) {
        return std::tie(a.path, a.modificationTime) < std::tie(b.path, b.modificationTime);
    };
    std::sort(stored.begin(), stored.end(), byPathAndTime);
    std::sort(current.begin(), current.end(), byPathAndTime);
    stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    return stored != current;
}

}  // namespace nuvek
