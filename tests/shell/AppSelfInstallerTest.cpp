/*
 * Checks when a started app copy decides to install itself and what it then does, with a fake
 * process runner so that no script ever runs. launchInstallIfNeeded() follows the decision of
 * shouldInstall(), writes the script into a fresh work folder and hands it to the runner as a
 * detached start; its result tells the caller whether to quit. A failure on the way is logged and
 * gives false, so the copy goes on as usual. The fixture's installer() builds a new installer from
 * the current members, so tests change paths or failures before calling it.
 */
#include "shell/AppSelfInstaller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "platform/sim/ManualClock.h"
#include "platform/sim/SequentialUuidSource.h"
#include "shell/InstallerScriptFile.h"
#include "support/TemporaryFolder.h"
#include "support/hotkeys/HotkeyEngineFixture.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

// Records detached starts; the others are not used by the installer.
class DetachedStarts final : public ProcessRunner {
  public:
    Expected<pid_t> start(const ProcessRequest&, ExitHandler) override {
        return Error{"unused", 1};
    }
    Expected<ProcessResult> run(const ProcessRequest&, std::optional<double>) override {
        return Error{"unused", 1};
    }
    Expected<pid_t> startDetached(const ProcessRequest& request) override {
        // Recorded before the failure is looked at, so a refused start still counts as an attempt.
        requests.push_back(request);
        if (failure) return *failure;
        return 999;
    }

    std::vector<ProcessRequest> requests;
    // While set, each detached start returns this error instead of a process id.
    std::optional<Error> failure;
};

TEST(AppSelfInstallerDecision, OnlyACopyStartedOutsideItsPlaceAndOutsideABuildInstallsItself) {
    const Paths paths = Paths::sandboxed("/sandbox");  // Applications: /sandbox/Applications
    // Two rows traced: /src/.build/../x/ resolves to /src/x/, where no build fragment is left, so
    // it installs; /src/my.build/ holds .build only as the end of a longer name and installs too.
    const struct {
        std::vector<std::string> arguments;
        std::string bundle;
        bool installs;
    } cases[] = {
        {{}, "/home/u/Downloads/云杉工坊.app", true},
        {{}, "/Volumes/云杉工坊/云杉工坊.app", true},
        {{}, "/home/u/Downloads/Renamed.app", true},
        {{}, "/sandbox/Applications/Other.app", true},
        // Already installed, however the path is spelled.
        {{}, "/sandbox/Applications/云杉工坊.app", false},
        {{}, "/sandbox/./Applications/../Applications/云杉工坊.app", false},
        {{}, "/sandbox/Applications/云杉工坊.app/", false},
        // The comparison is exact text.
        {{}, "/sandbox/applications/云杉工坊.app", true},
        {{}, "/Applications/云杉工坊.app", true},
        // Only the whole argument switches it off.
        {{"--skip-self-install"}, "/home/u/Downloads/云杉工坊.app", false},
        {{"-psn_0_1", "--skip-self-install"}, "/home/u/Downloads/云杉工坊.app", false},
        {{"--skip-self-install=1"}, "/home/u/Downloads/云杉工坊.app", true},
        {{"--skip-self-installs"}, "/home/u/Downloads/云杉工坊.app", true},
        // Not a bundle.
        {{}, "/home/u/bin", false},
        {{}, "/home/u/Downloads/云杉工坊.APP", false},
        {{}, "/home/u/Downloads/云杉工坊.app.zip", false},
        // Development builds.
        {{}, "/src/outputs/nuvek-hotkeys/build/Debug/云杉工坊.app", false},
        {{}, "/src/.build/debug/云杉工坊.app", false},
        {{}, "/Users/u/Library/Developer/Xcode/DerivedData/x/云杉工坊.app", false},
        {{}, "/src/outputs/nuvek-hotkeys/builds/云杉工坊.app", true},
        {{}, "/src/my.build/云杉工坊.app", true},
        // Fragments are looked for after "." and ".." are resolved.
        {{}, "/src/.build/../x/云杉工坊.app", true},
        {{}, "/src/DerivedData/./x/云杉工坊.app", false},
    };
    for (const auto& c : cases) {
        AppSelfInstaller installer({.paths = paths,
                                    .mainBundlePath = c.bundle,
                                    .options = LaunchOptions::parse(c.arguments)});
        EXPECT_EQ(installer.shouldInstall(), c.installs)
            << c.bundle << " with " << c.arguments.size() << " arguments";
    }
}

class AppSelfInstallerTest : public ::testing::Test {
  protected:
    AppSelfInstaller installer(ScriptProfile profile = ScriptProfile::linuxDesktop) const {
        return AppSelfInstaller({.paths = paths,
                                 .mainBundlePath = started,
                                 .pid = 4321,
                                 .uuids = uuids,
                                 .runner = runner,
                                 .ownExecutable = started / "Contents/MacOS/nuvek-hotkeys",
                                 .profile = profile});
    }
    test::CapturedEventsLog eventsLog{std::make_shared<ManualClock>(12.5)};
    // Order matters among the members: paths and started are initialised from folder, so folder
    // has to be declared before them.
    test::TemporaryFolder folder;
    Paths paths = folder.paths();
    // The apostrophe makes the script's quoting matter, and started is a plain member so that a
    // test can point it elsewhere.
    fs::path started = folder.path() / "Down'loads" / "云杉工坊.app";
    std::shared_ptr<SequentialUuidSource> uuids = std::make_shared<SequentialUuidSource>();
    std::shared_ptr<DetachedStarts> runner = std::make_shared<DetachedStarts>();
};

TEST_F(AppSelfInstallerTest, StartsTheScriptFromItsPrivateFolderUnderZshAndAsksToQuit) {
    ASSERT_TRUE(installer().launchInstallIfNeeded());

    // A fresh SequentialUuidSource gives the number ending in 1 first, so the folder name is known
    // in advance.
    const fs::path work =
        paths.temporary / "nuvek-self-install-00000000-0000-4000-8000-000000000001";
    const fs::path script = work / "install-self.sh";
    ASSERT_EQ(runner->requests.size(), 1u);
    EXPECT_EQ(runner->requests[0].executable, "/bin/zsh");
    EXPECT_EQ(runner->requests[0].arguments, std::vector<std::string>{script.string()});
    EXPECT_TRUE(runner->requests[0].extraEnvironment.empty());

    struct stat info {};
    ASSERT_EQ(::stat(work.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: 0700 opens the folder to its
    // owner alone, and 0755 below lets the script be run by others but changed only by the owner.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(script.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);

    // The expected text comes from the same generator, so this proves which values are passed on,
    // not what the script does with them.
    SelfInstallScriptValues expected;
    expected.currentApp = started;
    expected.installedApp = paths.applications / "云杉工坊.app";
    expected.workFolder = work;
    expected.pid = 4321;
    expected.linuxTools.verifierExecutable = started / "Contents/MacOS/nuvek-hotkeys";
    expected.linuxTools.applicationsFolder = paths.applications;
    expected.linuxTools.logsFolder = paths.logs;
    EXPECT_EQ(test::readTextFile(script), selfInstallScript(ScriptProfile::linuxDesktop, expected));
}

TEST_F(AppSelfInstallerTest, TheReferenceProfileWritesTheMacOSScript) {
    const auto script = installer(ScriptProfile::macOSReference).writeInstallerScript();
    ASSERT_TRUE(script) << script.error().description;
    const std::string text = test::readTextFile(*script);
    // Inside single quotes a shell cannot escape an apostrophe, so it is written as: close the
    // quote, an escaped apostrophe, open again. The leading line feed ties the match to the start
    // of a line.
    EXPECT_NE(
        text.find("\nCURRENT_APP='" + folder.path().string() + "/Down'\\''loads/云杉工坊.app'\n"),
        std::string::npos);
    EXPECT_NE(text.find("/usr/bin/ditto "), std::string::npos);
}

TEST_F(AppSelfInstallerTest, AFailureToWriteOrStartIsLoggedAndTheCopyStartsNormally) {
    // The temporary folder is a file: no work folder can be made in it.
    test::writeTextFile(paths.temporary, "not a folder");
    EXPECT_FALSE(installer().launchInstallIfNeeded());
    EXPECT_TRUE(runner->requests.empty());
    // Makes the same failure again to learn its text, so it has to run while the file still blocks
    // the folder. The prefix differs from the installer's, so the text must not depend on it.
    const std::string writeFailure =
        makeInstallerWorkFolder(paths.temporary, "x", *uuids).error().description;
    ASSERT_FALSE(writeFailure.empty());

    fs::remove(paths.temporary);
    runner->failure = Error{"无法启动 /bin/zsh：文件或文件夹不存在。", ENOENT};
    EXPECT_FALSE(installer().launchInstallIfNeeded());
    // One request, not two: the first attempt ended before it reached the runner.
    EXPECT_EQ(runner->requests.size(), 1u);

    EXPECT_EQ(eventsLog.lines(),
              (std::vector<std::string>{"self_install_failed error=" + writeFailure,
                                        "self_install_failed error=无法启动 /bin/zsh："
                                        "文件或文件夹不存在。"}));
}

TEST_F(AppSelfInstallerTest, NothingIsWrittenOrStartedWhenNoInstallationIsNeeded) {
    started = paths.applications / "云杉工坊.app";
    EXPECT_FALSE(installer().launchInstallIfNeeded());
    EXPECT_TRUE(runner->requests.empty());
    EXPECT_FALSE(fs::exists(paths.temporary));
}

}  // namespace
}  // namespace nuvek
