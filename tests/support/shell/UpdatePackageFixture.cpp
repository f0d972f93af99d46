/*
 * Builds the two parts of an update package on disk: a minimal application bundle and a zip
 * archive of a folder. The bundle writer gets its property list text from infoPlistXml and adds a
 * shell script that exits 0 as the executable. The zip step reads contents and modes from disk
 * when called, so a bundle has to be complete before it is zipped.
 */
#include "support/shell/UpdatePackageFixture.h"

#include <sys/stat.h>

#include <vector>

#include "support/TemporaryFolder.h"
#include "support/platform/ZipFixture.h"

namespace nuvek::test {
namespace fs = std::filesystem;

// Keys and values go in unescaped, so callers pass text without & or <.
std::string infoPlistXml(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : values)
        xml += "  <key>" + key + "</key>\n  <string>" + value + "</string>\n";
    return xml + "</dict>\n</plist>\n";
}

void writeFixtureBundle(const fs::path& bundle, const std::string& identifier,
                        const std::string& build) {
    writeTextFile(bundle / "Contents" / "Info.plist",
                  infoPlistXml({{"CFBundleIdentifier", identifier},
                                {"CFBundleVersion", build},
                                {"CFBundleExecutable", "nuvek-hotkeys"}}));
    const fs::path executable = bundle / "Contents" / "MacOS" / "nuvek-hotkeys";
    writeTextFile(executable, "#!/bin/sh\nexit 0\n");
    fs::permissions(executable, fs::perms(0755));
}

void zipFolder(const fs::path& folder, const fs::path& archive) {
    std::vector<SimArchiveEntry> entries;
    // Names are taken relative to the parent, so each starts with the folder's own name:
    // Contents/Info.plist in /tmp/A.app is stored as A.app/Contents/Info.plist.
    const fs::path base = folder.parent_path();
    // The iterator does not yield the folder itself, so its entry is added by hand.
    entries.push_back({folder.filename().string(), SimArchiveEntry::Kind::folder, "", 0755});
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(item.path(), base).string();
        // Does not follow links; otherwise a link would be stored as a copy of its target.
        const auto status = fs::symlink_status(item.path());
        const unsigned mode = static_cast<unsigned>(status.permissions()) & 07777;
        if (fs::is_symlink(status)) {
            entries.push_back({name, SimArchiveEntry::Kind::symlink,
                               fs::read_symlink(item.path()).string(), 0777});
        } else if (fs::is_directory(status)) {
            entries.push_back({name, SimArchiveEntry::Kind::folder, "", mode});
        } else {
            entries.push_back({name, SimArchiveEntry::Kind::file, readTextFile(item.path()), mode});
        }
    }
    writeZip(archive, entries);
}

}  // namespace nuvek::test
