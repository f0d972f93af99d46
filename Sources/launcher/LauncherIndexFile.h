#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LauncherAppIndex.h"
#include "launcher/LauncherServices.h"
#include "platform/ApplicationFolders.h"
#include "platform/Expected.h"

// The stored catalogue, "launcher-index.json": the folders the scanner walks, their state, and
// the file's reading and writing. Synchronous and stateless; any thread.

namespace nuvek {

inline constexpr std::string_view launcherIndexFileName = "launcher-index.json";

// The folders applications are looked for in, in this order: the shared Applications folder,
// the system's applications, the system's utilities (inside the previous one: the scanner's
// duplicate test drops what is found twice), the user's own Applications folder. On a
// freedesktop.org desktop, its desktop-entry folders in precedence order instead.
std::vector<std::filesystem::path> launcherRoots(const ApplicationFolders& folders);

// Each existing root with its content-modification time, in root order; a root that is missing
// or whose time cannot be read is left out.
std::vector<LauncherRootSnapshot> currentRootSnapshots(const ApplicationFolders& folders);

// The file's text: pretty-printed, every object's members in ascending key order. Fails only
// where a text is not UTF-8.
Expected<std::string> encodeLauncherIndex(const LauncherAppIndex& index);
// Strict: any missing member, member of the wrong type, or version other than 2 gives nothing.
// Members the format does not name are ignored. Dates keep whole microseconds.
std::optional<LauncherAppIndex> decodeLauncherIndex(std::string_view text);

// Writes the catalogue with the current time and root snapshots, atomically, creating the
// folder. A failure goes to the events log only; the previous file stays as it was.
void saveIndex(const std::vector<LauncherApp>& apps, const std::filesystem::path& file,
               const LauncherServices& services);
// Nothing when the file is missing, unreadable or not a version-2 index.
std::optional<LauncherAppIndex> loadIndex(const std::filesystem::path& file);

}  // namespace nuvek
