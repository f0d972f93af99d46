/*
 * Checks how the model turns a name, an identifier or an installed bundle into the application to
 * use. Running applications are matched and ranked by a score, while installed ones are found by
 * scanning folders and comparing file and bundle names. Browser detection builds on the same
 * bundles and yields a shortcut target. The tests lay out real bundle folders and a fake list of
 * running applications first, then create the model and query it.
 */
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

// Builds a list entry without a process identifier; the workspace returns one when the entry is
// added. The path is a placeholder, and withURL decides only whether there is one.
RunningApplication running(std::string bundleID, std::string name, ActivationPolicy policy,
                           bool active, bool hidden, bool withURL = true) {
    RunningApplication app;
    app.bundleIdentifier = std::move(bundleID);
    app.localizedName = std::move(name);
    app.activationPolicy = policy;
    app.isActive = active;
    app.isHidden = hidden;
    if (withURL) app.bundleURL = "/Applications/X.app";
    return app;
}

class AppLookup : public ModelFixture {};

// Needs no fixture, because the score depends on the given application alone.
TEST(AppSelectionScore, AddsTheTermsOfTheTable) {
    using enum ActivationPolicy;
    // Compared with the next case, only being active and not being hidden differ, so together
    // these two are worth 172 - 112 = 60.
    EXPECT_EQ(AppModel::appSelectionScore(running("a", "A", regular, true, false)), 172);
    EXPECT_EQ(AppModel::appSelectionScore(running("a", "A", regular, false, true)), 112);
    EXPECT_EQ(AppModel::appSelectionScore(running("a", "A", accessory, false, false, false)), 44);
    // With no identifier, name or path, a prohibited policy and hidden set, no term applies and
    // the sum is exactly 0.
    RunningApplication bare;
    bare.activationPolicy = prohibited;
    bare.isHidden = true;
    EXPECT_EQ(AppModel::appSelectionScore(bare), 0);
}

TEST_F(AppLookup, TheBestRunningInstanceWinsAndTheFirstListedBreaksTies) {
    using enum ActivationPolicy;
    // Listed first but hidden and inactive: by the scores above it gets 112 against 172 for the
    // next one, so a better score beats an earlier place.
    workspace->addRunning(running("com.example.a", "Alpha", regular, false, true));
    const auto best =
        workspace->addRunning(running("com.example.a", "Alpha", regular, true, false));
    const auto firstTie =
        workspace->addRunning(running("com.example.b", "Beta", accessory, false, false));
    // Same score as the entry before it, and the same name once case is ignored, so only the list
    // order decides.
    workspace->addRunning(running("com.example.b", "beta", accessory, false, false));
    const auto gone =
        workspace->addRunning(running("com.example.c", "Gamma", regular, false, false));
    // Stays in the list although it has ended, so the lookups below must skip ended applications
    // themselves.
    workspace->terminate(gone, /*keepListed=*/true);
    AppModel& m = makeModel();

    EXPECT_EQ(m.preferredRunningApplication("com.example.a")->processIdentifier, best);
    EXPECT_EQ(m.preferredRunningApplicationNamed("BETA")->processIdentifier, firstTie);
    // Identifiers are compared with case, unlike names: BETA finds Beta, but a capital A finds
    // nothing here.
    EXPECT_FALSE(m.preferredRunningApplication("com.example.A"));
    EXPECT_FALSE(m.preferredRunningApplication("com.example.c"));
    EXPECT_FALSE(m.preferredRunningApplicationNamed("gamma"));
}

TEST_F(AppLookup, InstalledApplicationsAreFoundInTheFourFoldersOnly) {
    // The folders searched are the applications folder, the one in the home folder, the system one
    // and its Utilities. Other subfolders are not entered, which is why Deep.app in Tools stays
    // unfound.
    const auto calculator =
        makeApp(systemApplications() / "Utilities", "Calculator.app", "com.apple.calculator");
    const auto mine = makeApp(paths.applications, "Notes.app", "com.example.notes");
    // Same file name as in the applications folder; the lookup of NOTES.app must prefer that one
    // to this system copy.
    makeApp(systemApplications(), "Notes.app", "com.apple.Notes");
    makeApp(paths.applications / "Tools", "Deep.app", "com.example.deep");
    makeApp(paths.applications, ".Hidden.app", "com.example.hidden");
    // The display name is a number and therefore unusable, so the name falls back to CFBundleName,
    // Thing.
    const auto named = makeBundle(paths.home / "Applications", "x1.app",
                                  {{"CFBundleName", "Thing"}, {"CFBundleDisplayName", 7}});
    const auto bare = paths.applications / "Bare.app";
    // A folder without an Info.plist still counts as an application and goes by its file name.
    std::filesystem::create_directories(bare);
    AppModel& m = makeModel();

    EXPECT_EQ(m.installedApplicationURL("calculator"), calculator);
    // Blanks at the ends are cut and ".app" is removed in any case and at any place, not just at
    // the end: calc.APPulator becomes calculator.
    EXPECT_EQ(m.installedApplicationURL(" calc.APPulator "), calculator);
    EXPECT_EQ(m.installedApplicationURL("NOTES.app"), mine);
    EXPECT_EQ(m.installedApplicationURL("thing"), named);
    EXPECT_EQ(m.installedApplicationURL("bare"), bare);
    EXPECT_FALSE(m.installedApplicationURL("deep"));
    EXPECT_FALSE(m.installedApplicationURL(".hidden"));
    // Nothing is left once the suffix is removed, and an empty name must not match anything.
    EXPECT_FALSE(m.installedApplicationURL(".app"));

    EXPECT_EQ(m.applicationDisplayName(named), "Thing");
    EXPECT_EQ(m.applicationDisplayName(bare), "Bare");
}

TEST_F(AppLookup, NonAsciiCapitalsFindTheirLowerCaseNames) {
    using enum ActivationPolicy;
    const auto apples = makeApp(paths.applications, "äpfel.app", "com.example.apfel");
    // Found by its display name, as the file name s1 has nothing in common with the request.
    const auto screen = makeApp(paths.applications, "s1.app", "com.example.screen", "écran");
    const auto greek = makeApp(paths.applications, "Ωmega.app", "com.example.omega");
    const auto oil =
        workspace->addRunning(running("com.example.z", "Öl Maß", regular, false, false));
    AppModel& m = makeModel();

    EXPECT_EQ(m.installedApplicationURL("ÄPFEL"), apples);
    EXPECT_EQ(m.installedApplicationURL("ÉCRAN.APP"), screen);
    EXPECT_EQ(m.installedApplicationURL("ωMEGA"), greek);
    EXPECT_EQ(m.normalizedOpenAppTarget("Äpfel"), "bundle:com.example.apfel");
    // The ß is the same in both spellings, while Ö and the ASCII capitals need lower-casing to
    // match.
    EXPECT_EQ(m.preferredRunningApplicationNamed("ÖL MAß")->processIdentifier, oil);
    // Lower-casing is not folding: accents still count.
    EXPECT_FALSE(m.installedApplicationURL("APFEL"));
}

TEST_F(AppLookup, BrowsersAreFoundByWordAndSortedByPlainCharacterOrder) {
    makeApp(paths.applications, "b-tool.app", "com.example.b", "b-browser");
    makeApp(paths.applications, "Zen.app", "com.example.zen", "Zen Browser");
    const auto research =
        makeApp(paths.home / "Applications", "Research.app", "com.example.research");
    makeApp(systemApplications(), "Notes.app", "com.apple.Notes");
    // Its name holds the word, yet it is missing from the expected list: the browser search leaves
    // out the Utilities folder that the lookup by name includes.
    makeApp(systemApplications() / "Utilities", "Browser Helper.app", "com.example.helper");
    const auto safari = makeApp(systemApplications(), "Safari.app", "com.apple.Safari");
    AppModel& m = makeModel();

    const auto browsers = m.installedBrowserApplicationURLs();
    std::vector<std::string> names;
    for (const auto& url : browsers) names.push_back(m.applicationDisplayName(url));
    // Capitals sort before small letters, so b-browser comes after Zen Browser; an order that
    // ignores case would put it first.
    EXPECT_EQ(names, (std::vector<std::string>{"Research", "Safari", "Zen Browser", "b-browser"}));

    EXPECT_EQ(m.preferredBrowserShortcutTarget(),
              (AppModel::BrowserShortcutTarget{"Research", "bundle:com.example.research"}));
    // A default handler that does not exist on disk is ignored, and the first browser of the
    // sorted list is taken.
    workspace->setWebAddressHandler(paths.applications / "Gone.app");
    EXPECT_EQ(m.preferredBrowserShortcutTarget()->name, "Research");
    workspace->setWebAddressHandler(safari);
    EXPECT_EQ(m.preferredBrowserShortcutTarget(),
              (AppModel::BrowserShortcutTarget{"Safari", "bundle:com.apple.Safari"}));
    // Without its Info.plist the bundle has no identifier, so the target becomes its path instead
    // of a "bundle:" name.
    std::filesystem::remove_all(research / "Contents");
    workspace->setWebAddressHandler(research);
    EXPECT_EQ(m.preferredBrowserShortcutTarget(),
              (AppModel::BrowserShortcutTarget{"Research", research.string()}));
}

TEST_F(AppLookup, BundlesAreReadInEitherPropertyListFormAndBrokenOnesStillCount) {
    // {CFBundleIdentifier: com.example.binary, CFBundleName: Binary Thing} in binary form.
    const unsigned char bytes[] = {
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd2, 0x01, 0x02, 0x03, 0x04, 0x5f, 0x10,
        0x12, 0x43, 0x46, 0x42, 0x75, 0x6e, 0x64, 0x6c, 0x65, 0x49, 0x64, 0x65, 0x6e, 0x74, 0x69,
        0x66, 0x69, 0x65, 0x72, 0x5c, 0x43, 0x46, 0x42, 0x75, 0x6e, 0x64, 0x6c, 0x65, 0x4e, 0x61,
        0x6d, 0x65, 0x5f, 0x10, 0x12, 0x63, 0x6f, 0x6d, 0x2e, 0x65, 0x78, 0x61, 0x6d, 0x70, 0x6c,
        0x65, 0x2e, 0x62, 0x69, 0x6e, 0x61, 0x72, 0x79, 0x5c, 0x42, 0x69, 0x6e, 0x61, 0x72, 0x79,
        0x20, 0x54, 0x68, 0x69, 0x6e, 0x67, 0x08, 0x0d, 0x22, 0x2f, 0x44, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x51};
    // Built from a start and an end because the data contains zero bytes, at which a plain C
    // string would stop.
    const std::string binary(bytes, bytes + sizeof bytes);
    const auto bin = paths.applications / "Bin.app";
    writeTextFile(bin / "Contents" / "Info.plist", binary);
    const auto broken = paths.applications / "Broken.app";
    // The property list breaks off in the middle. Reading still yields a bundle, only with empty
    // info, while a missing folder yields none.
    writeTextFile(broken / "Contents" / "Info.plist", "<plist><dict><key>");

    EXPECT_EQ(readApplicationBundle(bin)->bundleIdentifier(), "com.example.binary");
    EXPECT_TRUE(readApplicationBundle(broken)->info.empty());
    EXPECT_FALSE(readApplicationBundle(paths.applications / "Missing.app"));

    AppModel& m = makeModel();
    EXPECT_EQ(m.installedApplicationURL("binary thing"), bin);
    EXPECT_EQ(m.normalizedOpenAppTarget("Binary Thing"), "bundle:com.example.binary");
    EXPECT_EQ(m.installedApplicationURL("broken"), broken);
    // The broken bundle can be found by file name but has no identifier to form a "bundle:" target
    // from.
    EXPECT_FALSE(m.normalizedOpenAppTarget("broken"));
}

TEST_F(AppLookup, NoBrowserAnywhereGivesNone) {
    // One ordinary application is installed, so the result is empty because nothing qualifies and
    // not because the folders are.
    makeApp(paths.applications, "Notes.app", "com.apple.Notes");
    EXPECT_FALSE(makeModel().preferredBrowserShortcutTarget());
}

}  // namespace
}  // namespace nuvek::test
