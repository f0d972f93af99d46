/*
 * Keeps the desktop entries of the applications folders in memory and answers lookups from them.
 * Lookups take the mutex and go through currentEntries(), which compares the folders' modification
 * times with those of the last read and reads the files again when they differ. openApplication()
 * stands apart: it reads the one file it is given and passes its path to the launcher, without the
 * mutex or the stored list.
 */
#include "platform/x11/DesktopEntryCatalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "platform/x11/DesktopEntryFile.h"
#include "platform/x11/DesktopEntryMatching.h"

namespace nuvek {
namespace {

// The ".desktop" files below `folder` in name order, hidden names skipped, links to folders not
// followed.
std::vector<std::filesystem::path> entryFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            // Stops the walk from entering a hidden folder. Clearing the error keeps a failed type
            // check from ending the loop.
            if (it->is_directory(error)) it.disable_recursion_pending();
            error.clear();
            continue;
        }
        // A separate error, so that a file whose type cannot be read is skipped and the walk goes
        // on.
        std::error_code typeError;
        if (name.ends_with(".desktop") && it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified, and the order decides which file wins an id:
    // "kde/konsole.desktop" and "kde-konsole.desktop" in one folder share the id
    // "kde-konsole.desktop", and the first sorts ahead because paths compare part by part.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

DesktopEntryCatalogue::DesktopEntryCatalogue(DesktopEntryContext context,
                                             DesktopEntryLauncher launcher)
    : context_(std::move(context)), launcher_(std::move(launcher)) {}

DesktopEntryCatalogue::Folders DesktopEntryCatalogue::foldersNow() const {
    Folders folders;
    for (const auto& folder : context_.folders) {
        struct stat status {};
        // Seconds are widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
        // A folder that appears later changes its value from -1, which triggers a new read.
        folders.modified.push_back(::stat(folder.c_str(), &status) == 0
                                       ? std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 +
                                             status.st_mtim.tv_nsec
                                       : -1);
    }
    return folders;
}

std::vector<DesktopEntry> DesktopEntryCatalogue::entries() const {
    const std::lock_guard lock(mutex_);
    return currentEntries();
}

const std::vector<DesktopEntry>& DesktopEntryCatalogue::currentEntries() const {
    // Taken before the files are read: if a folder changes during the read, the older times are
    // stored and the next call reads again.
    Folders now = foldersNow();
    // Before the first read readAt_ is empty and equals no value, so the files are read.
    if (readAt_ == now) return entries_;
    std::vector<DesktopEntry> entries;
    std::unordered_set<std::string> ids;
    for (const auto& folder : context_.folders) {
        for (const auto& file : entryFiles(folder)) {
            std::string id = context_.desktopFileId(file);
            if (id.empty() || ids.contains(id)) continue;
            auto entry = readDesktopEntry(file, id, context_, programs_);
            // An unreadable entry hides nothing; a hidden one hides the same id further down.
            if (!entry) continue;
            ids.insert(std::move(id));
            if (!entry->hidden) entries.push_back(std::move(*entry));
        }
    }
    entries_ = std::move(entries);
    readAt_ = std::move(now);
    return entries_;
}

std::optional<DesktopEntry> DesktopEntryCatalogue::identify(const X11ClientProcess& process) const {
    const std::lock_guard lock(mutex_);
    if (const auto* entry = desktopEntryForProcess(currentEntries(), process)) return *entry;
    return std::nullopt;
}

std::optional<std::filesystem::path> DesktopEntryCatalogue::urlForApplication(
    std::string_view id) const {
    const std::lock_guard lock(mutex_);
    for (const auto& entry : currentEntries()) {
        if (entry.id == id) return entry.path;
    }
    return std::nullopt;
}

void DesktopEntryCatalogue::openApplication(const std::filesystem::path& url, OpenConfiguration,
                                            const Workspace::OpenCompletion& completion) const {
    // The mutex is not held here, so the completion may call back into the catalogue without a
    // deadlock.
    std::string id = context_.desktopFileId(url);
    if (id.empty()) id = url.filename().string();
    const auto entry = readDesktopEntry(url, id, context_, programs_);
    // Read first: an entry that cannot run is never handed to the launcher.
    if (!entry || entry->hidden) {
        completion(Error{"无法读取应用入口：" + url.string()});
        return;
    }
    auto pid = launcher_.launch(url);
    if (!pid) {
        completion(pid.error());
        return;
    }
    RunningApplication started;
    started.processIdentifier = *pid;
    started.bundleIdentifier = entry->id;
    started.bundleURL = url;
    started.localizedName = entry->localizedName.empty() ? entry->name : entry->localizedName;
    started.isFinishedLaunching = false;
    completion(std::move(started));
}

}  // namespace nuvek
