#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace nuvek {

// Starts the application of a desktop entry through GIO's GDesktopAppInfo: Exec with its field
// codes expanded into an argument list and run directly, never through a shell. The child is
// left to itself (GIO detaches it, so it never lingers as our zombie). Thread-safe.
class DesktopEntryLauncher {
  public:
    // `displayName` is the X display the application is to show on (":1"); empty: ours.
    explicit DesktopEntryLauncher(std::string displayName = {})
        : displayName_(std::move(displayName)) {}

    // The started process's id (0 when the application was started over D-Bus and has no child
    // of ours), or why nothing was started: the entry cannot be read, is hidden, has an empty
    // Exec or one whose program is missing, or the program failed to start.
    Expected<std::int32_t> launch(const std::filesystem::path& entry) const;

    // The entry of the desktop's default handler of the address's scheme ("https://…" gives
    // the default browser), as GIO finds it from the process's XDG folders and mimeapps.list;
    // nothing when the address has no scheme or no entry handles it.
    std::optional<std::filesystem::path> defaultHandler(std::string_view url) const;

  private:
    std::string displayName_;
};

}  // namespace nuvek
