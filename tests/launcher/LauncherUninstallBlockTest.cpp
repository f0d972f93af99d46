/*
 * Runs uninstallBlockReason over a table of paths and compares the reason it gives, or its
 * absence, when an application may be uninstalled. One temporary folder plays the whole disk, with
 * its own system root, applications folder, home and running bundle, so the real ones are not
 * involved.
 */
#include "launcher/LauncherUninstallBlock.h"

#include <gtest/gtest.h>

#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

TEST(LauncherUninstallBlock, TheFirstReasonThatAppliesIsGiven) {
    TemporaryFolder folder;
    const auto root = folder.path();
    const UninstallLocations locations{.systemRoot = root / "root",
                                       .applications = root / "Applications",
                                       .home = root / "home",
                                       .ownBundle = root / "Applications" / "云杉工坊.app"};
    // The CoreServices and Desktop bundles of the table are not made here and still get the system
    // and outside reasons, so place is judged before existence. Gone.app lies in a permitted
    // folder and is therefore reported as missing.
    for (const auto* bundle :
         {"Applications/Notes.app", "Applications/Tools/Notes.app", "home/Applications/Notes.app",
          "Applications/云杉工坊.app", "Volumes/Disk/Notes.app", "Applications/Notes.APP",
          "ApplicationsOld/Notes.app", "root/System/Applications/Notes.app"}) {
        std::filesystem::create_directories(root / bundle);
    }
    const std::string own = "不能在本软件里卸载当前正在运行的 App。";
    const std::string notStandard = "Notes 不是标准 App，已阻止卸载。";
    const std::string system = "Notes 是系统内置 App，已阻止卸载。";
    const std::string outside = "Notes 不在本机标准应用目录，已阻止卸载。";
    // Paths are resolved before they are compared, so "Applications/../root/System" counts as
    // system. "ApplicationsOld" only begins like "Applications" and stays outside.
    const struct {
        std::string path;
        std::optional<std::string> reason;
    } cases[] = {
        {(root / "Applications/Notes.app").string(), std::nullopt},
        {(root / "Applications/Tools/Notes.app").string(), std::nullopt},
        {(root / "home/Applications/Notes.app").string(), std::nullopt},
        {(root / "Applications/Tools/../Notes.app/").string(), std::nullopt},
        {(root / "Applications/Notes.APP").string(), notStandard},
        {(root / "Applications/Notes").string(), notStandard},
        {"Applications/Notes.app", notStandard},
        {"", notStandard},
        {(root / "root/System/Applications/Notes.app").string(), system},
        {(root / "root/System/Library/CoreServices/Notes.app").string(), system},
        {(root / "Applications/../root/System/Applications/Notes.app").string(), system},
        {(root / "Applications/./云杉工坊.app").string(), own},
        {(root / "Volumes/Disk/Notes.app").string(), outside},
        {(root / "ApplicationsOld/Notes.app").string(), outside},
        {(root / "home/Desktop/Notes.app").string(), outside},
        {(root / "Applications/Gone.app").string(), "Notes 不存在，无法卸载。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The name is the same for each row and no identifier is set, so the differing reasons
        // come from the path.
        LauncherApp app;
        app.name = "Notes";
        app.path = c.path;
        EXPECT_EQ(uninstallBlockReason(app, locations), c.reason);
    }
}

}  // namespace
}  // namespace nuvek::test
