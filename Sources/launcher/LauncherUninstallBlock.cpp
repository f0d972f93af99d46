/*
 * Decides whether an application may be uninstalled and, if not, gives the sentence that tells the
 * user why. uninstallBlockReason() stops at the first test that objects; nothing returned means
 * none did. Locations are compared as normalized text, and the disk is asked only at the end.
 */
#include "launcher/LauncherUninstallBlock.h"

#include <system_error>

namespace nuvek {

namespace {

// The path as compared here: dot segments resolved, no trailing separator.
std::string standardized(const std::filesystem::path& path) {
    // Normalizing keeps a trailing slash, which would defeat the ".app" and own-bundle tests.
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The folder as a prefix that only paths inside it begin with.
std::string standardizedFolderPrefix(const std::filesystem::path& folder) {
    std::string text = standardized(folder);
    if (!text.ends_with('/')) text += '/';
    return text;
}

}  // namespace

// "/Applications/../tmp/X.app" is compared as "/tmp/X.app" and so is not local.
bool isLocalUserAppPath(const std::filesystem::path& path, const UninstallLocations& locations) {
    const std::string text = standardized(path);
    return text.starts_with(standardizedFolderPrefix(locations.applications)) ||
           text.starts_with(standardizedFolderPrefix(locations.home / "Applications"));
}

std::optional<std::string> uninstallBlockReason(const LauncherApp& app,
                                                const UninstallLocations& locations) {
    const std::filesystem::path url = app.url();
    const std::string path = standardized(url);
    if (!url.is_absolute() || !path.ends_with(".app")) {
        return app.name + " 不是标准 App，已阻止卸载。";
    }
    if (path.starts_with(
            standardizedFolderPrefix(locations.systemRoot / "System" / "Applications")) ||
        path.starts_with(standardizedFolderPrefix(locations.systemRoot / "System" / "Library"))) {
        return app.name + " 是系统内置 App，已阻止卸载。";
    }
    // Needed before the folder test, which would let this bundle pass if it lies in a permitted
    // folder.
    if (path == standardized(locations.ownBundle)) {
        return std::string("不能在本软件里卸载当前正在运行的 App。");
    }
    if (!isLocalUserAppPath(path, locations)) {
        return app.name + " 不在本机标准应用目录，已阻止卸载。";
    }
    std::error_code error;
    // A path that cannot be examined is also reported as missing.
    if (!std::filesystem::exists(path, error)) return app.name + " 不存在，无法卸载。";
    return std::nullopt;
}

}  // namespace nuvek
