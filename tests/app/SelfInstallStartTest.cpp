// The self-installer at the start of the delegate: an installation that cannot start leaves a
// line in the events log and the copy runs where it is.

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/AppSelfInstaller.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

class SelfInstallStartTest : public ShellFixture {};

TEST_F(SelfInstallStartTest, AScriptThatCannotBeWrittenIsLoggedThenTheCopyStartsNormally) {
    // No work folder can be made where a file stands.
    writeTextFile(paths.temporary, "not a folder");
    const AppSelfInstaller installer(
        {.paths = paths,
         .mainBundlePath = folder.path() / "Downloads" / "云杉工坊.app",
         .pid = 4242,
         .uuids = uuids,
         .runner = runner,
         .ownExecutable = paths.executableFolder / "nuvek-hotkeys"});
    launchInstall = [&installer] { return installer.launchInstallIfNeeded(); };

    AppDelegate& shell = makeDelegate();
    shell.applicationDidFinishLaunching();

    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(shell.didBootstrap());
    ASSERT_NE(shell.window(), nullptr);
    const std::vector<std::string> lines = logLines();
    const auto failed = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find(" self_install_failed error=无法创建文件夹 ") != std::string::npos;
    });
    ASSERT_NE(failed, lines.end());
    EXPECT_NE(failed->find(paths.temporary.string()), std::string::npos) << *failed;
}

}  // namespace
}  // namespace nuvek::test
