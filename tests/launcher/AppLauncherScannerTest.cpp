/*
 * Runs the application scan over bundles laid out in the fixture's folder and checks what enters
 * the catalogue and how names and search text are derived. The scanning tests first create bundles
 * under the fixture's roots, then call scan and look the results up by relative path. The last two
 * tests scan nothing: one checks initials alone, the other compares indexes made in memory with
 * the present state of the roots and the fixture's clock.
 */
#include "launcher/AppLauncherScanner.h"

#include <gtest/gtest.h>

#include <map>

#include "launcher/LauncherIndexFile.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "support/launcher/LauncherFixture.h"

namespace nuvek::test {
namespace {

class AppLauncherScanner : public LauncherFixture {
  protected:
    LauncherServices chineseReader() const {
        LauncherServices s = services();
        s.bundles =
            std::make_shared<ApplicationBundleFileReader>(std::vector<std::string>{"zh_CN"});
        return s;
    }
    static void localize(const std::filesystem::path& url, const std::string& language,
                         const std::string& strings) {
        writeTextFile(url / "Contents" / "Resources" / (language + ".lproj") / "InfoPlist.strings",
                      strings);
    }
    // Keys the apps by path relative to the fixture's folder, so expectations do not depend on
    // where it lies. A map would silently drop a second entry for one path, so a failed emplace is
    // reported as a bundle listed twice.
    std::map<std::string, LauncherApp> byPath(const std::vector<LauncherApp>& apps) const {
        std::map<std::string, LauncherApp> result;
        for (const auto& app : apps) {
            const auto relative = std::filesystem::path(app.path).lexically_relative(folder.path());
            EXPECT_TRUE(result.emplace(relative.string(), app).second) << app.path;
        }
        return result;
    }
    TextFolding folding;
    TextCollation collation = TextCollation::forLocale("en_US");
};

TEST_F(AppLauncherScanner, CataloguesEveryBundleOnceAndNothingInsideOne) {
    const auto& apps = folders.applications;
    makeBundle(apps / "Blue Note Editor.app", {.identifier = "com.example.bne"});
    makeBundle(apps / "Tools" / "Deep" / "Nested.app",
               {.identifier = "com.example.nested", .format = PlistFormat::binary});
    makeBundle(apps / "Upper.APP", {.identifier = "com.example.upper"});
    // Inner lies within Host.app, and the search does not go into a bundle, so only Host is
    // listed.
    makeBundle(apps / "Host.app" / "Contents" / "Helpers" / "Inner.app", {.identifier = "inner"});
    makeBundle(apps / "Host.app", {.identifier = "com.example.host"});
    makeBundle(apps / ".Hidden" / "Secret.app", {.identifier = "secret"});
    makeBundle(apps / ".Ghost.app", {.identifier = "ghost"});
    makeBundle(apps / "Chrome Apps" / "Docs.app", {.identifier = "docs"});
    makeBundle(apps / "Chrome Apps.localized" / "Sheets.app", {.identifier = "sheets"});
    // Two bundles of the same name without an identifier: each takes its full path as id, so
    // neither counts as a duplicate of the other.
    makeBundle(apps / "NoId.app");
    makeBundle(apps / "More" / "NoId.app");
    writeTextFile(apps / "Plain.app", "a file, not a bundle");
    makeBundle(folder.path() / "outside" / "Linked.app", {.identifier = "linked"});
    // The linked folder is not entered, so Linked.app stays out although it is a proper bundle
    // with an identifier.
    std::filesystem::create_directory_symlink(folder.path() / "outside", apps / "Outside");
    // The system's copy of an identifier found in Applications, and a utility that its two
    // overlapping roots both reach.
    makeBundle(folders.systemApplications / "Blue Note Editor.app",
               {.identifier = "com.example.bne"});
    makeBundle(folders.systemUtilities / "Terminal.app", {.identifier = "com.example.terminal"});
    // Console has no identifier, but its path is the same through either root, so it is still
    // listed once.
    makeBundle(folders.systemUtilities / "Console.app");
    makeBundle(folders.userApplications / "Stars.app",
               {.identifier = "com.example.stars", .name = "★☆"});

    const auto found = byPath(scan(services(), folding, collation));
    std::vector<std::string> relativePaths;
    for (const auto& [path, app] : found) relativePaths.push_back(path);
    // The map gives its keys in sorted order, so this list says nothing about the order in which
    // scan returns the apps.
    EXPECT_EQ(relativePaths,
              (std::vector<std::string>{
                  "Applications/Blue Note Editor.app", "Applications/Host.app",
                  "Applications/More/NoId.app", "Applications/NoId.app",
                  "Applications/Tools/Deep/Nested.app", "Applications/Upper.APP",
                  "home/Applications/Stars.app", "root/System/Applications/Utilities/Console.app",
                  "root/System/Applications/Utilities/Terminal.app"}));

    const LauncherApp& editor = found.at("Applications/Blue Note Editor.app");
    EXPECT_EQ(editor.id, "com.example.bne");
    EXPECT_EQ(editor.name, "Blue Note Editor");
    EXPECT_EQ(editor.normalizedName, "bluenoteeditor");
    EXPECT_EQ(editor.initials, "bne");
    // Five parts joined by blanks: folded name, identifier without its dots, file name, Latin
    // reading and initials. Equal parts are not merged, hence the name three times.
    EXPECT_EQ(editor.searchTokens,
              "bluenoteeditor comexamplebne bluenoteeditor bluenoteeditor bne");
    EXPECT_EQ(found.at("Applications/NoId.app").id, (apps / "NoId.app").string());
    EXPECT_EQ(found.at("Applications/More/NoId.app").id, (apps / "More" / "NoId.app").string());

    const LauncherApp& stars = found.at("home/Applications/Stars.app");
    EXPECT_EQ(stars.normalizedName, "");
    EXPECT_EQ(stars.initials, "");
    // ★☆ folds to nothing, so name, reading and initials add no token. Only the identifier and the
    // file name Stars are left.
    EXPECT_EQ(stars.searchTokens, "comexamplestars stars");
}

TEST_F(AppLauncherScanner, NamesComeFromTheLocalisedInformationFirst) {
    const auto& apps = folders.applications;
    makeBundle(apps / "WeChat.app", {.identifier = "com.tencent.xinWeChat", .name = "WeChat"});
    // A reader set to zh_CN also accepts the zh-Hans folder.
    localize(apps / "WeChat.app", "zh-Hans", "\"CFBundleDisplayName\" = \"微信\";");
    makeBundle(apps / "Maps.app", {.identifier = "com.example.maps", .name = "Maps"});
    // This strings file is an XML property list with only CFBundleName, which serves when there is
    // no localised display name. The blank and the line break around it are trimmed.
    localize(apps / "Maps.app", "zh_CN",
             xmlPropertyList(PlistValue(PlistValue::Dictionary{{"CFBundleName", " 地图\n"}})));
    makeBundle(apps / "Blank.app", {.identifier = "com.example.blank", .name = "Fine"});
    // The blank localised name wins over the usable Fine, and the app is then left out.
    localize(apps / "Blank.app", "zh_CN", "CFBundleDisplayName = \"  \";");
    // The display name goes before the bundle name, and trimming covers the ideographic space
    // U+3000 too.
    makeBundle(apps / "Shown.app", {.name = "Plain", .displayName = "\u3000Shown Name "});
    makeBundle(apps / "Counted.app", {.identifier = "com.example.counted"});
    // A cut-off property list does not cost the app its place: the name falls back to the file
    // name and the id to the path.
    writeTextFile(apps / "Broken.app" / "Contents" / "Info.plist", "<plist><dict><key>cut");
    const auto lastUse = clock->now() - std::chrono::hours(3);
    usage->set(apps / "Counted.app", {.useCount = 12, .lastUsedDate = lastUse});

    const auto found = byPath(scan(chineseReader(), folding, collation));
    EXPECT_FALSE(found.contains("Applications/Blank.app")) << "a blank localised name";
    const LauncherApp& wechat = found.at("Applications/WeChat.app");
    EXPECT_EQ(wechat.name, "微信");
    EXPECT_EQ(wechat.initials, "wx");
    EXPECT_EQ(wechat.searchTokens, "微信 comtencentxinwechat wechat weixin wx");
    EXPECT_EQ(found.at("Applications/Maps.app").name, "地图");
    EXPECT_EQ(found.at("Applications/Maps.app").initials, "dt");
    EXPECT_EQ(found.at("Applications/Shown.app").name, "Shown Name");
    const LauncherApp& broken = found.at("Applications/Broken.app");
    EXPECT_EQ(broken.name, "Broken");
    EXPECT_EQ(broken.id, broken.path);
    EXPECT_EQ(broken.bundleIdentifier, "");
    const LauncherApp& counted = found.at("Applications/Counted.app");
    EXPECT_EQ(counted.useCount, 12);
    EXPECT_EQ(counted.lastUsedDate, lastUse);
    EXPECT_EQ(broken.useCount, 0);
    EXPECT_FALSE(broken.lastUsedDate);
    for (const auto& [path, app] : found) {
        EXPECT_EQ(app.searchTokens.find("  "), std::string::npos) << path;
        EXPECT_FALSE(app.searchTokens.starts_with(' ') || app.searchTokens.ends_with(' ')) << path;
    }
}

// Each Han character counts as a syllable and a run of Latin letters as one word, so QQ地图 gives q,
// d (di) and t (tu). Accents and full-width forms are folded to plain letters.
TEST_F(AppLauncherScanner, InitialsGiveOneLetterAWordOrSyllable) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"Blue Note Editor", "bne"},   {"微信", "wx"}, {"QQ地图", "qdt"}, {"Café Crème", "cc"},
        {"ＦＵＬＬ Ｗｉｄｔｈ", "fw"}, {"★☆", ""},     {"", ""},          {"3D Builder", "3b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(initialsText(c.name, folding), c.initials);
    }
}

TEST_F(AppLauncherScanner, AnIndexIsStaleAfterTwelveHoursOrWhenARootChanges) {
    std::filesystem::create_directories(folders.applications);
    std::filesystem::create_directories(folders.systemApplications);
    setModificationTime(folders.applications, 1'700'000'000);
    // Taken once and reused in each index below, so later changes to the folders show up as
    // differences.
    auto snapshots = currentRootSnapshots(folders);
    std::reverse(snapshots.begin(), snapshots.end());  // order does not matter
    const auto indexAged = [&](double seconds) {
        LauncherAppIndex index;
        index.generatedAt = clock->now() - std::chrono::duration_cast<Clock::WallTime::duration>(
                                               std::chrono::duration<double>(seconds));
        index.rootSnapshots = snapshots;
        return std::optional(index);
    };
    EXPECT_TRUE(shouldRefreshIndex(std::nullopt, services()));
    EXPECT_FALSE(shouldRefreshIndex(indexAged(11 * 3600 + 59 * 60), services()));
    EXPECT_FALSE(shouldRefreshIndex(indexAged(43'199.999), services()));
    // Twelve hours are 43,200 s. The limit itself is already stale, while a millisecond less is
    // not.
    EXPECT_TRUE(shouldRefreshIndex(indexAged(43'200), services()));
    EXPECT_FALSE(shouldRefreshIndex(indexAged(-7200), services())) << "dated ahead counts as fresh";

    // From here on the index is only 60 s old, so its age cannot be what calls for a refresh.
    setModificationTime(folders.applications, 1'700'000'060);
    EXPECT_TRUE(shouldRefreshIndex(indexAged(60), services())) << "a bundle came or went";
    // Back to the recorded time, so that the next result rests on the new root alone.
    setModificationTime(folders.applications, 1'700'000'000);
    std::filesystem::create_directories(folders.userApplications);
    EXPECT_TRUE(shouldRefreshIndex(indexAged(60), services())) << "a root came into being";
    std::filesystem::remove(folders.userApplications);
    std::filesystem::remove(folders.systemApplications);
    EXPECT_TRUE(shouldRefreshIndex(indexAged(60), services())) << "a root vanished";
}

}  // namespace
}  // namespace nuvek::test
