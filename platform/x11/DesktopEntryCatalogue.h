#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Workspace.h"
#include "platform/x11/DesktopEntry.h"
#include "platform/x11/DesktopEntryContext.h"
#include "platform/x11/DesktopEntryLauncher.h"
#include "platform/x11/ProgramLocator.h"
#include "platform/x11/X11ApplicationEntries.h"

namespace nuvek {

// The installed applications of a freedesktop.org desktop as a workspace needs them: which
// entry a running process belongs to, where the entry of an id is, and launching one. Entries
// are read once and again whenever one of the applications folders changed (checked on each
// call: one stat a folder), so that the answers come from memory. Thread-safe.
class DesktopEntryCatalogue {
  public:
    DesktopEntryCatalogue(DesktopEntryContext context, DesktopEntryLauncher launcher);

    // Every readable entry, each id once (the first folder wins), hidden ones left out.
    std::vector<DesktopEntry> entries() const;
    // The entry of the process (see desktopEntryForProcess()).
    std::optional<DesktopEntry> identify(const X11ClientProcess& process) const;
    // The file of the entry with this desktop-file id; nothing when there is none or it is
    // hidden.
    std::optional<std::filesystem::path> urlForApplication(std::string_view id) const;
    // The entry of the desktop's default handler of the address (see
    // DesktopEntryLauncher::defaultHandler()).
    std::optional<std::filesystem::path> urlForApplicationToOpen(std::string_view url) const {
        return launcher_.defaultHandler(url);
    }
    // Launches the entry at `url` and hands the completion the started application (its
    // identifier, entry and name), or why it was not started. Runs the completion before it
    // returns.
    void openApplication(const std::filesystem::path& url, OpenConfiguration configuration,
                         const Workspace::OpenCompletion& completion) const;

  private:
    struct Folders {
        std::vector<std::int64_t> modified;  // nanoseconds, one per folder; -1: missing
        bool operator==(const Folders&) const = default;
    };
    Folders foldersNow() const;
    // The entries, read again first when a folder changed; call with mutex_ held.
    const std::vector<DesktopEntry>& currentEntries() const;

    DesktopEntryContext context_;
    DesktopEntryLauncher launcher_;
    ProgramLocator programs_;
    mutable std::mutex mutex_;
    mutable std::optional<Folders> readAt_;      // guarded by mutex_
    mutable std::vector<DesktopEntry> entries_;  // guarded by mutex_
};

}  // namespace nuvek
