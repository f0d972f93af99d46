// A "plugin:" name, which an imported rule file can carry, reaches only a script inside the
// Plugins folder: anything else counts as not found and starts nothing.

#include <gtest/gtest.h>

#include "rules/Utf8Text.h"
#include "shell/InstallerScripts.h"
#include "support/hotkeys/ExecutorFixture.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// Sends "plugin:" targets through the model's runShell and watches the recorded processes to see
// whether a shell was started. The constructor builds the executor model, the test lays out
// scripts and links around the folder from pluginsFolder, and shellStarts is compared before and
// after each target. An accepted name must add one zsh run with the quoted script path; a refused
// one must add none and leave a message.
class PluginNameTest : public ExecutorFixture {
  protected:
    PluginNameTest() { makeExecutorModel(); }

    fs::path pluginsFolder() const { return paths.executableFolder / "Resources" / "Plugins"; }
    // Counts zsh alone, so other processes in the same record do not disturb the comparison. Each
    // match adds 1 through the bool.
    std::size_t shellStarts() const {
        std::size_t count = 0;
        for (const auto& request : processes->requests()) count += request.executable == "/bin/zsh";
        return count;
    }
};

TEST_F(PluginNameTest, OnlyABareNameInsideTheFolderRuns) {
    writeTextFile(pluginsFolder() / "ok.sh", "echo ok\n");
    writeTextFile(pluginsFolder() / "it's mine.sh", "echo quoted\n");
    writeTextFile(pluginsFolder() / "sub" / "inner.sh", "echo inner\n");
    writeTextFile(paths.executableFolder / "Resources" / "outside.sh", "echo outside\n");
    writeTextFile(paths.home / "evil.sh", "echo evil\n");
    // One link leads out of the folder and one stays inside: where a link ends decides, not where
    // it lies.
    fs::create_symlink(paths.home / "evil.sh", pluginsFolder() / "link-out.sh");
    fs::create_symlink(pluginsFolder() / "ok.sh", pluginsFolder() / "link-in.sh");

    // The target with a NUL is built with an explicit length, because a plain literal would end at
    // the NUL and become ok.sh, which runs.
    const struct {
        std::string target;
        std::optional<std::string> runs;  // the script's path, none: not found
    } cases[] = {
        {"plugin:ok.sh", "ok.sh"},
        {"plugin: ok.sh ", "ok.sh"},
        {"plugin:it's mine.sh", "it's mine.sh"},
        {"plugin:link-in.sh", "link-in.sh"},
        {"plugin:sub/inner.sh", std::nullopt},
        {"plugin:../outside.sh", std::nullopt},
        {"plugin:" + (paths.home / "evil.sh").string(), std::nullopt},
        {"plugin:/ok.sh", std::nullopt},
        {"plugin:.", std::nullopt},
        {"plugin:..", std::nullopt},
        {"plugin:sub", std::nullopt},
        {std::string("plugin:ok.sh\0x", 15), std::nullopt},
        {"plugin:link-out.sh", std::nullopt},
        {"plugin:absent.sh", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::size_t before = shellStarts();
        // Cleared so that a message from the previous target cannot satisfy the check for this
        // one.
        model().statusMessage = "";
        model().runShell(c.target);
        if (c.runs) {
            ASSERT_EQ(shellStarts(), before + 1) << c.target;
            // For link-in.sh this is the link's own path, not the file it points to. The quoting
            // keeps "it's mine.sh" one argument.
            EXPECT_EQ(processes->requests().back().arguments[1],
                      "bash " + shellQuoted((pluginsFolder() / *c.runs).string()));
        } else {
            EXPECT_EQ(shellStarts(), before) << c.target;
            // Seven is the length of "plugin:". The message shows the rest of the target, trimmed.
            const std::string name(trimWhitespace(c.target.substr(7)));
            EXPECT_EQ(*model().statusMessage, "没有找到脚本插件：" + name) << c.target;
        }
    }
}

}  // namespace
}  // namespace nuvek::test
