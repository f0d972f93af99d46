/*
 * Checks how the model follows the accessibility permission, and the small commands and settings
 * around it. The permission tests flip a fake trust value and ask whether a refresh registered the
 * hot keys again. Two things are tracked there: the published flag, and the trust that the refresh
 * compares against, which can differ for a while. The command tests read what the fake opener and
 * clipboard received, along with the status line.
 */
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

class Permission : public ModelFixture {
  protected:
    // The model after start-up's first reload; `trusted` is the permission at creation.
    AppModel& started(bool trusted) {
        accessibility->setTrusted(trusted);
        AppModel& m = makeModel(/*withEngine=*/true);
        m.load();
        m.reloadHotkeys();
        return m;
    }
    // Runs the refresh and says whether it reloaded the hot keys.
    bool refreshReloads(AppModel& m) {
        // Comparing stamps catches a reload even when it ends with the same status text as before.
        const auto before = registrationStamp();
        m.refreshAuthorizationAndReloadIfNeeded();
        return registrationStamp() != before;
    }
};

TEST_F(Permission, AGrantOrAWithdrawalReloadsOnce) {
    AppModel& m = started(false);
    // Nothing has changed since start-up, so the refresh stays quiet. Below, each change of trust
    // gives one reload and the refresh after it gives none.
    EXPECT_FALSE(refreshReloads(m));
    accessibility->setTrusted(true);
    EXPECT_TRUE(refreshReloads(m));
    EXPECT_TRUE(*m.advancedListeningAuthorized);
    EXPECT_FALSE(refreshReloads(m));
    accessibility->setTrusted(false);
    EXPECT_TRUE(refreshReloads(m));
    EXPECT_FALSE(*m.advancedListeningAuthorized);
    EXPECT_FALSE(refreshReloads(m));
}

TEST_F(Permission, APermissionComplaintLeftInTheStatusLineReloadsUntilItIsGone) {
    AppModel& m = started(true);
    m.statusMessage = "高级监听未授权：请在系统设置中允许。";
    // Trust is unchanged here, so the complaint in the status line alone causes the reload. The
    // reload replaces that text, which stops the next refresh from reloading again.
    EXPECT_TRUE(refreshReloads(m));
    EXPECT_EQ(*m.statusMessage, "后台快捷键已启用。");
    EXPECT_FALSE(refreshReloads(m));

    accessibility->setTrusted(false);
    EXPECT_TRUE(refreshReloads(m));
    m.statusMessage = "高级监听未授权";
    EXPECT_FALSE(refreshReloads(m));  // still untrusted: nothing to gain
}

TEST_F(Permission, OnlyTheRegistrationRequestMovesTheRememberedTrust) {
    AppModel& m = started(false);
    accessibility->setTrusted(true);
    m.refreshAccessibilityStatus();
    // The published flag is already up to date, but the remembered trust is not. If this call
    // moved both, the refresh below would see no difference and the hot keys would miss their
    // reload.
    EXPECT_TRUE(*m.advancedListeningAuthorized);
    EXPECT_TRUE(refreshReloads(m));

    accessibility->setTrusted(false);
    // This call does move the remembered trust, so the following refresh finds nothing new.
    m.requestAccessibilityRegistration();
    EXPECT_FALSE(*m.advancedListeningAuthorized);
    EXPECT_FALSE(refreshReloads(m));
}

TEST_F(Permission, SmallCommandsOpenRevealAndCopy) {
    AppModel& m = makeModel();
    m.openAccessibilitySettings();
    m.openProductWebsite();
    EXPECT_EQ(opener->openedURLs(),
              (std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
                  "https://nuvek.vorn.cn/mac/"}));
    m.openConfigFile();
    m.openApplicationsFolder();
    EXPECT_EQ(opener->revealed().back(), (std::vector<std::filesystem::path>{m.fileURL}));
    EXPECT_EQ(opener->openedPaths().back(), paths.applications);

    const auto log = m.diagnosticsLogPath();
    EXPECT_EQ(log, paths.logs / "nuvek-hotkeys" / "events.log");
    m.openDiagnosticsLog();
    EXPECT_EQ(*m.statusMessage, "诊断日志还没有生成。");
    // The single path is the applications folder opened earlier.
    EXPECT_EQ(opener->openedPaths().size(), 1u);  // no folder either: nothing opened

    pasteboard->setString("之前的");
    // An empty log counts as nothing to copy, so the earlier clipboard text has to survive.
    writeTextFile(log, "");
    m.copyDiagnosticsLog();
    EXPECT_EQ(*m.statusMessage, "诊断日志为空。");
    EXPECT_EQ(pasteboard->string(), "之前的");
    writeTextFile(log, "1.000 hotkey_registered id=1\n");
    m.copyDiagnosticsLog();
    EXPECT_EQ(*m.statusMessage, "已复制诊断日志。");
    EXPECT_EQ(pasteboard->string(), "1.000 hotkey_registered id=1\n");
    m.openDiagnosticsLog();
    EXPECT_EQ(opener->revealed().back(), (std::vector<std::filesystem::path>{log}));
}

TEST_F(Permission, ARefusedCommandSaysWhatDidNotOpen) {
    AppModel& m = makeModel();
    // The log must exist, otherwise the command for it would stop at the text about a missing log
    // and never reach the refusing opener.
    writeTextFile(m.diagnosticsLogPath(), "1.000 hotkey_registered id=1\n");
    opener->setAccepts(false);
    // Pointers to member functions let one loop run every command against its own failure text.
    const std::pair<void (AppModel::*)(), std::string> cases[] = {
        {&AppModel::openAccessibilitySettings, "无法打开辅助功能设置。"},
        {&AppModel::openProductWebsite, "无法打开网站：https://nuvek.vorn.cn/mac/"},
        {&AppModel::openApplicationsFolder, "无法打开应用程序文件夹。"},
        {&AppModel::openConfigFile, "无法在文件管理器中显示：" + m.fileURL.string()},
        {&AppModel::openPhraseConfigFile, "无法在文件管理器中显示：" + m.phraseURL.string()},
        {&AppModel::openDiagnosticsLog,
         "无法在文件管理器中显示：" + m.diagnosticsLogPath().string()},
    };
    for (const auto& [command, text] : cases) {
        m.statusMessage = std::string("之前");
        (m.*command)();
        EXPECT_EQ(*m.statusMessage, text);
    }

    pasteboard->setString("之前的");
    pasteboard->setRefusesText(true);
    m.copyDiagnosticsLog();
    EXPECT_EQ(*m.statusMessage, "无法复制诊断日志：剪贴板不接受文本。");
}

TEST_F(Permission, SettingsFactsAndSwitches) {
    bundlePath = folder.path() / "Downloads" / "云杉工坊.app";
    AppModel& m = makeModel();
    EXPECT_FALSE(m.isInstalledInApplications());
    // The same place written with a trailing slash does not count as installed, so the answer
    // depends on how the path is spelled.
    bundlePath = paths.applications.string() + "/云杉工坊.app/";
    EXPECT_FALSE(makeModel().isInstalledInApplications());
    bundlePath = paths.applications / "云杉工坊.app";
    // A fresh model is made after each change of bundlePath.
    AppModel& installed = makeModel();
    EXPECT_TRUE(installed.isInstalledInApplications());
    EXPECT_EQ(installed.dockIdentityText(), "正常 App");
    RunningApplication helper = workspace->currentApplication();
    helper.activationPolicy = ActivationPolicy::accessory;
    // The same model gives a different text afterwards, so the activation policy is read at each
    // call and not kept from creation.
    workspace->setCurrentApplication(helper);
    EXPECT_EQ(installed.dockIdentityText(), "后台工具");

    installed.setDiagnosticsEnabled(true);
    EXPECT_TRUE(*installed.diagnosticsEnabled);
    EXPECT_TRUE(defaults->boolValue("diagnosticsEnabled").valueOr(false));
    EXPECT_EQ(*installed.statusMessage, "诊断日志已开启。");
    installed.setDiagnosticsEnabled(false);
    EXPECT_EQ(*installed.statusMessage, "诊断日志已关闭。");

    // Starts with the flag set to show that opening the settings clears it and leads to the
    // section inside the about module instead.
    installed.isSettingsPresented = true;
    installed.showSettings();
    EXPECT_EQ(*installed.selectedModuleName, "关于");
    EXPECT_EQ(*installed.selectedAboutSection, "设置");
    EXPECT_FALSE(*installed.isSettingsPresented);
}

}  // namespace
}  // namespace nuvek::test
