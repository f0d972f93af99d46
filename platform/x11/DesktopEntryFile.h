#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/x11/DesktopEntry.h"
#include "platform/x11/DesktopEntryContext.h"
#include "platform/x11/ProgramLocator.h"

namespace nuvek {

// Reads the desktop entry at `path` under the desktop-file id `id`, through GLib's key-file
// parser. An entry that is hidden or kept from display is given as such whatever else it holds
// (such an entry in the user's folder often says nothing more), so that it can still hide the
// system's entry of the same id. Any other entry is given only when it is an application that
// can run: nothing when the file cannot be read or parsed, its type is not "Application", it has
// no Name, its Exec is empty or does not parse as a command line, or the program of TryExec or
// of Exec is not found on PATH (what GIO itself refuses to launch).
std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& path, std::string id,
                                             const DesktopEntryContext& context,
                                             const ProgramLocator& programs);

// The entry's Icon: a name in the icon theme or an absolute file; empty when it names none or
// the file cannot be read.
std::string desktopEntryIcon(const std::filesystem::path& path);

}  // namespace nuvek
