/*
 * Works out where this session's desktop entries live and turns an entry's path into its id. The
 * environment is read once, in fromEnvironment, whose result desktopFileId then uses without
 * touching the disk. Folder order carries meaning: the user's folder is added before the system's,
 * and the first folder that holds a path decides its id.
 */
#include "platform/x11/DesktopEntryContext.h"

#include <algorithm>
#include <string_view>

#include "platform/posix/BundleLocalization.h"

namespace nuvek {
namespace {

// Empty parts are dropped, so "a::b:" gives "a" and "b", and ":" alone gives an empty list.
std::vector<std::string> colonSeparated(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const auto colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        if (!part.empty()) parts.emplace_back(part);
        text = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    }
    return parts;
}

// Normalising comes before the duplicate test, so "/usr/share" and "/usr/share/" both become
// "/usr/share/applications" and are listed once, at the earlier and stronger position.
void addFolder(std::vector<std::filesystem::path>& folders, const std::filesystem::path& data) {
    if (!data.is_absolute()) return;
    std::filesystem::path folder = (data / "applications").lexically_normal();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(std::move(folder));
    }
}

}  // namespace

DesktopEntryContext DesktopEntryContext::fromEnvironment(const EnvironmentLookup& environment,
                                                         const std::filesystem::path& home) {
    DesktopEntryContext context;
    const auto dataHome = environment("XDG_DATA_HOME");
    if (dataHome && std::filesystem::path(*dataHome).is_absolute()) {
        addFolder(context.folders, *dataHome);
    } else {
        addFolder(context.folders, home / ".local" / "share");
    }
    auto dataDirs = colonSeparated(environment("XDG_DATA_DIRS").value_or(""));
    // Unset, empty and colons-only values all end up here.
    if (dataDirs.empty()) dataDirs = {"/usr/local/share", "/usr/share"};
    for (const auto& data : dataDirs) addFolder(context.folders, data);
    context.languages = preferredLanguages(environment);
    context.currentDesktops = colonSeparated(environment("XDG_CURRENT_DESKTOP").value_or(""));
    return context;
}

std::string DesktopEntryContext::desktopFileId(const std::filesystem::path& path) const {
    const std::string text = path.lexically_normal().string();
    if (!text.ends_with(".desktop")) return {};
    for (const auto& folder : folders) {
        // The closing slash keeps a sibling such as "/usr/share/applications-old" from matching.
        // "/usr/share/applications/kde/edit.desktop" leaves "kde/edit.desktop", which becomes
        // "kde-edit.desktop".
        const std::string prefix = folder.string() + "/";
        if (!text.starts_with(prefix) || text.size() == prefix.size()) continue;
        std::string id = text.substr(prefix.size());
        std::replace(id.begin(), id.end(), '/', '-');
        return id;
    }
    return {};
}

}  // namespace nuvek
