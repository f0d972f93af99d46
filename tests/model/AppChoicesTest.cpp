/*
 * Checks the lists of applications offered for choice, one from the running processes and one from
 * the launcher's catalogue. The running list is filtered and sorted by name under a locale, while
 * the installed list keeps the catalogue's order and is cut at a limit. Both describe an
 * application by the same kind of identifier, and the tests compare complete entries so that a
 * change in its form shows up.
 */
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

class AppChoicesTest : public DispatchFixture {
  protected:
    // The defaults describe an ordinary application without a bundle path. Name and bundle
    // identifier may each be missing, which is what the filtering and the choice of identifier
    // depend on.
    void addApp(std::optional<std::string> name, std::optional<std::string> bundleID,
                std::optional<std::filesystem::path> bundleURL = std::nullopt,
                ActivationPolicy policy = ActivationPolicy::regular) {
        RunningApplication app;
        app.localizedName = std::move(name);
        app.bundleIdentifier = std::move(bundleID);
        app.bundleURL = std::move(bundleURL);
        app.activationPolicy = policy;
        workspace->addRunning(app);
    }
};

TEST_F(AppChoicesTest, RunningApplicationsSortedByNameWithoutRegardToCase) {
    addApp("beta", "com.example.beta");
    addApp("微信", "com.tencent.xinWeChat");
    addApp("Alpha", std::nullopt, std::filesystem::path("/Applications/Alpha.app"));
    addApp("alpha", std::nullopt);
    addApp("菜单助手", "com.example.helper", std::nullopt, ActivationPolicy::accessory);
    addApp("", "com.example.unnamed");
    addApp(std::nullopt, "com.example.nameless");
    addApp("beta", "com.example.beta");  // a second process of one application
    AppModel& m = modelWith({});

    // An application with a bundle identifier is known by "bundle:" and that identifier, one with
    // just a path by the path, and one with neither by its name. The accessory application and
    // those with an empty or missing name drop out. Two processes of one application stay as two
    // entries, and "Alpha" keeps its place before "alpha", which is equal to it without case.
    const std::vector<AppChoice> expected{
        {"/Applications/Alpha.app", "Alpha", "/Applications/Alpha.app", "运行中"},
        {"alpha", "alpha", "alpha", "运行中"},
        {"bundle:com.example.beta", "beta", "bundle:com.example.beta", "运行中"},
        {"bundle:com.example.beta", "beta", "bundle:com.example.beta", "运行中"},
        {"bundle:com.tencent.xinWeChat", "微信", "bundle:com.tencent.xinWeChat", "运行中"},
    };
    EXPECT_EQ(m.runningAppChoices(), expected);
}

TEST_F(AppChoicesTest, RunningApplicationsFollowTheLocalesCollation) {
    for (const char* name : {"Zoom", "北京助手", "Écran", "apple", "安装器", "Äpfel", "echo"}) {
        // The hash turns any name into plain digits, giving the applications separate identifiers.
        // Its value may differ between libraries, which does no harm because only names are
        // compared.
        addApp(name, std::string("com.example.") + std::to_string(std::hash<std::string>{}(name)));
    }
    // Builds a new model for the given locale over the same running applications, so the locale is
    // the one thing that differs between the two results.
    const auto namesIn = [this](const char* locale) {
        AppModelEnvironment env = desktopEnvironment(true);
        env.collationLocale = locale;
        std::vector<std::string> names;
        for (const auto& choice : makeDesktopModel(std::move(env)).runningAppChoices()) {
            names.push_back(choice.name);
        }
        return names;
    };
    // Accented capitals sort with their letters, not after "z" as their code points would.
    EXPECT_EQ(namesIn("en_US"), (std::vector<std::string>{"Äpfel", "apple", "echo", "Écran", "Zoom",
                                                          "北京助手", "安装器"}));
    // In Chinese, Chinese names come first, by their pinyin (an before bei).
    EXPECT_EQ(namesIn("zh_CN"), (std::vector<std::string>{"安装器", "北京助手", "Äpfel", "apple",
                                                          "echo", "Écran", "Zoom"}));
}

TEST_F(AppChoicesTest, InstalledApplicationsInCatalogueOrderUpToTheLimit) {
    AppModel& m = modelWith({});
    // Before the catalogue is filled the list is empty.
    EXPECT_TRUE(m.installedAppChoices().empty());
    m.launcherApps = std::vector<LauncherApp>{
        {.name = "Zed", .bundleIdentifier = "dev.zed", .path = "/Applications/Zed.app"},
        {.name = "本地工具", .bundleIdentifier = "", .path = "/Applications/本地工具.app"},
        {.name = "Alpha",
         .bundleIdentifier = "com.example.alpha",
         .path = "/Applications/Alpha.app"},
    };
    // A limit of zero means no entries; it doesn't stand for "no limit".
    EXPECT_TRUE(m.installedAppChoices(0).empty());
    // "Zed" has both a bundle identifier and a path, and the identifier wins. The second one has
    // an empty identifier, which counts as missing, so its path is used. "Zed" coming first shows
    // that nothing is sorted here.
    const std::vector<AppChoice> expected{
        {"bundle:dev.zed", "Zed", "bundle:dev.zed", "应用程序"},
        {"/Applications/本地工具.app", "本地工具", "/Applications/本地工具.app", "应用程序"},
    };
    EXPECT_EQ(m.installedAppChoices(2), expected);
    // Without an argument the limit is large enough for all three.
    EXPECT_EQ(m.installedAppChoices().size(), 3u);
}

TEST(AppChoiceTest, EqualAndHashedOverAllFourFields) {
    const AppChoice a{"t", "n", "t", "运行中"};
    AppChoice b = a;
    EXPECT_EQ(std::hash<AppChoice>{}(a), std::hash<AppChoice>{}(b));
    // Just the source changes, so this field must take part in both equality and the hash. Unequal
    // values may share a hash in general, so this check rests on the two fixed texts used here.
    b.source = "应用程序";
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<AppChoice>{}(a), std::hash<AppChoice>{}(b));
}

}  // namespace
}  // namespace nuvek::test
