#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LauncherAppIndex.h"
#include "launcher/LauncherServices.h"
#include "text/TextCollation.h"
#include "text/TextFolding.h"

// Builds the launcher's catalogue from the application folders, and says when a stored one is
// stale. Stateless: every scan starts from the file system. Any thread.

namespace nuvek {

// A stored catalogue older than this is rebuilt even when no root folder changed: changes
// below a root's top level do not touch the root's modification time.
inline constexpr double launcherIndexMaximumAge = 12 * 60 * 60;

// Every application bundle below the roots, once per identity ("bundle:" + identifier, else
// its path; the first found wins), in catalogue order. Packages are not entered, hidden entries
// and a browser's web-application folders are skipped, symbolic links to folders are not
// followed. Never fails: whatever cannot be read is passed over.
std::vector<LauncherApp> scan(const LauncherServices& services);
std::vector<LauncherApp> scan(const LauncherServices& services, const TextFolding& folding,
                              const TextCollation& collation);

// The record of the bundle at `url`; none when its chosen name is blank.
std::optional<LauncherApp> launcherApp(const std::filesystem::path& url,
                                       const LauncherServices& services,
                                       const TextFolding& folding);
// The same from the bundle as already read (none: it could not be).
std::optional<LauncherApp> launcherApp(const std::filesystem::path& url,
                                       const std::optional<ApplicationBundle>& bundle,
                                       const LauncherServices& services,
                                       const TextFolding& folding);

// The folded initials of a display name's Latin form: one letter a word, one a Chinese syllable.
std::string initialsText(std::string_view name, const TextFolding& folding);

// True when there is no index, it is 12 hours old or older, or the root folders' state differs
// from the one stored with it.
bool shouldRefreshIndex(const std::optional<LauncherAppIndex>& index,
                        const LauncherServices& services);

}  // namespace nuvek
