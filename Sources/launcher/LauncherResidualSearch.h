#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LauncherUninstallResidual.h"

namespace nuvek {

class TextCollation;
class TextFolding;

// The folders below ~/Library searched for leftovers, in the order they are searched.
inline constexpr std::array<std::string_view, 6> kLauncherResidualRoots{
    "Application Support",     "Preferences", "Caches", "Logs",
    "Saved Application State", "LaunchAgents"};

// The leftovers of an application (identifier and name trimmed) directly in the Library folders
// of `home`, files and folders alike, hidden ones skipped, each path once. A folder that cannot
// be read gives none. Ordered as the user reads them: by their "~" paths in the collation's
// order, entries the collation cannot tell apart in the order they were found.
std::vector<LauncherUninstallResidualCandidate> findResidualCandidates(
    std::string_view bundleID, std::string_view appName, const std::filesystem::path& home,
    const TextFolding& folding, const TextCollation& collation);

// One line a leftover, "• [Caches] ~/Library/Caches/x", joined by line breaks; the text the
// clean-up alert shows for the user to read and copy.
std::string residualCandidatesListText(
    const std::vector<LauncherUninstallResidualCandidate>& candidates,
    const std::filesystem::path& home);

}  // namespace nuvek
