#include "launcher/LauncherResidualMatching.h"

#include <array>

#include "text/TextFolding.h"

namespace nuvek {

namespace {

// Saved window state keeps the identifier in front of the suffix in either spelling.
constexpr std::array<std::string_view, 2> kStateSuffixes{".savedstate", ".savedState"};

// The name without its extension: the part before the last dot, unless that leaves nothing.
std::string_view stemOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

}  // namespace

std::string normalizedResidualName(std::string_view text, const TextFolding& folding) {
    return folding.normalize(text);
}

bool isResidualCandidate(const std::filesystem::path& entry, std::string_view bundleID,
                         std::string_view appName, const TextFolding& folding) {
    const std::string name = entry.filename().string();
    const std::string lowerName = TextFolding::lowercased(name);
    std::string_view stem = stemOf(name);
    for (const std::string_view suffix : kStateSuffixes) {
        if (stem.ends_with(suffix)) stem.remove_suffix(suffix.size());
    }
    const std::string lowerStem = TextFolding::lowercased(stem);

    const std::string lowerID = TextFolding::lowercased(bundleID);
    if (!lowerID.empty() &&
        (lowerStem == lowerID || lowerName == lowerID || lowerName.starts_with(lowerID + ".") ||
         lowerName.starts_with(lowerID + "-"))) {
        return true;
    }

    const std::string lowerApp = TextFolding::lowercased(appName);
    if (lowerApp.empty()) return false;
    if (lowerStem == lowerApp || lowerName == lowerApp) return true;
    // A name of nothing but punctuation folds to nothing, and so would match every entry
    // without a letter or digit: only a folded name with something in it may decide.
    const std::string foldedApp = normalizedResidualName(appName, folding);
    return !foldedApp.empty() && normalizedResidualName(lowerStem, folding) == foldedApp;
}

}  // namespace nuvek
