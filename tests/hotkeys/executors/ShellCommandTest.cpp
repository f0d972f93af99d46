/*
 * Drives runShell from the call to the text on the status line. The model starts a zsh child and
 * shows a running text; when the child ends, work lands on the main queue, and running that work
 * replaces the text with the feedback and logs the end. Plugin targets take the same path once
 * they are turned into a bash call on a script below Resources/Plugins. Refused targets get their
 * message during the call itself, so those tests read the status line without waiting. The closing
 * table calls shellFeedbackMessage directly and needs no process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/hotkeys/ExecutorFixture.h"

namespace nuvek::test {
namespace {

// Shell rules run real child processes (a login zsh); their end comes back through the main
// queue, which the test waits for.
class ShellCommandTest : public ExecutorFixture {
  protected:
    ShellCommandTest() : ExecutorFixture(/*realProcesses=*/true) { makeExecutorModel(); }

    // Runs the target and waits for its feedback to reach the status line.
    std::string run(const std::string& target) {
        // The call returns while the child is still running, so the status line may be read only
        // after the queue has been run; before that it holds the running text.
        model().runShell(target);
        waitForFeedback();
        return *model().statusMessage;
    }
    // ASSERT_TRUE can leave only a void function, which is why this wait is separate from run().
    // After a timeout run() still continues and returns whatever the status line holds.
    void waitForFeedback() {
        ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::seconds(20)));
        time.queue.runReady();
    }
    // The script is handed to bash by path, so it needs no executable bit.
    std::filesystem::path plugin(const std::string& name, const std::string& body) {
        const auto path = paths.executableFolder / "Resources" / "Plugins" / name;
        writeTextFile(path, body);
        return path;
    }
    std::size_t shellStarts() const {
        std::size_t count = 0;
        // The comparison adds 1 for a zsh start and 0 for another program, so other recorded
        // requests do not disturb the count.
        for (const auto& request : processes->requests()) count += request.executable == "/bin/zsh";
        return count;
    }
};

TEST_F(ShellCommandTest, FeedbackFromExitStatusAndLastLine) {
    const struct {
        const char* command;
        const char* feedback;
    } cases[] = {
        {"echo hello", "脚本：hello"},
        {"true", "脚本已运行。"},
        {"exit 1", "脚本失败，退出码 1。"},
        {"echo out; echo '  err  ' >&2", "脚本：err"},
        {"printf 'one\\ntwo\\n\\n   \\n'", "脚本：two"},
        {"echo partial; exit 3", "脚本失败：partial"},
        {"printf '\\377\\376'; exit 2", "脚本失败，退出码 2。"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.command), c.feedback) << c.command;
}

TEST_F(ShellCommandTest, OutputBeyondAPipeRunsToItsEnd) {
    // Both streams carry over a million bytes, more than a pipe holds. A reader that waited for
    // the exit first, or emptied one stream before the other, would leave the child blocked on a
    // full pipe. The bare echo to the error stream ends the long line of b, so "last" stands on a
    // line of its own.
    const std::string feedback =
        run("head -c 1500000 /dev/zero | tr '\\0' a; echo;"
            " head -c 1200000 /dev/zero | tr '\\0' b >&2; echo >&2; echo last >&2");
    // A plain comparison with a 60-byte excerpt keeps a failure from printing a line of more than
    // a million characters.
    EXPECT_TRUE(feedback == "脚本：last") << feedback.substr(0, 60);
}

TEST_F(ShellCommandTest, RunningTextAndEventsNameTheTargetAsWritten) {
    model().runShell("  echo hi  ");
    EXPECT_EQ(*model().statusMessage, "正在运行脚本...");
    waitForFeedback();
    EXPECT_EQ(*model().statusMessage, "脚本：hi");
    ASSERT_EQ(processes->requests().size(), 1u);
    // Surrounding blanks are cut from what zsh receives, while the logged command below keeps them
    // as written.
    EXPECT_EQ(processes->requests()[0].arguments, (std::vector<std::string>{"-lc", "echo hi"}));
    ASSERT_EQ(logged("shell_start").size(), 1u);
    EXPECT_NE(logged("shell_start")[0].find("command=  echo hi  "), std::string::npos);
    ASSERT_EQ(logged("shell_finished").size(), 1u);
    EXPECT_NE(logged("shell_finished")[0].find("exitCode=0"), std::string::npos);
    EXPECT_NE(logged("shell_finished")[0].find("message=脚本：hi"), std::string::npos);
}

TEST_F(ShellCommandTest, BlankCommandStartsNothing) {
    model().runShell(" \t\n ");
    EXPECT_EQ(*model().statusMessage, "脚本命令为空。");
    EXPECT_EQ(shellStarts(), 0u);
    EXPECT_TRUE(logged("shell_start").empty());
}

TEST_F(ShellCommandTest, PluginsRunFromTheResourcesFolderUnderTheirNames) {
    plugin("mic-toggle.sh", "echo 麦克风已切换\n");
    model().runShell("plugin:mic-toggle.sh");
    // This exact target has a display name of its own, used in both the running text and the
    // feedback.
    EXPECT_EQ(*model().statusMessage, "正在运行切换麦克风...");
    waitForFeedback();
    EXPECT_EQ(*model().statusMessage, "切换麦克风：麦克风已切换");

    // With a trailing blank the same script is still found, but the special display name no longer
    // applies and the general plugin label appears.
    EXPECT_EQ(run("plugin:mic-toggle.sh "), "脚本插件：麦克风已切换");
    const auto script = plugin("it's here.sh", "echo quoted\n");
    EXPECT_EQ(run("plugin:it's here.sh"), "脚本插件：quoted");
    // A quote inside a single-quoted shell word has to close the word, add an escaped quote and
    // open it again, so it's becomes it'\''s. Index 1 is the command, after "-lc".
    EXPECT_EQ(processes->requests().back().arguments[1],
              "bash '" + script.parent_path().string() + "/it'\\''s here.sh'");
    ASSERT_EQ(logged("shell_start").size(), 3u);
    EXPECT_NE(logged("shell_start")[2].find("command=plugin:it's here.sh"), std::string::npos);
}

TEST_F(ShellCommandTest, MissingOrNamelessPluginStartsNothing) {
    model().runShell("plugin: absent.sh");
    EXPECT_EQ(*model().statusMessage, "没有找到脚本插件：absent.sh");
    model().runShell("plugin:   ");
    EXPECT_EQ(*model().statusMessage, "脚本插件名称为空。");
    EXPECT_EQ(shellStarts(), 0u);
    EXPECT_TRUE(logged("shell_start").empty());

    // The folder does not exist until plugin() below writes a script into it, so this call has to
    // come first.
    model().revealBundledPlugins();
    EXPECT_EQ(*model().statusMessage, "当前运行环境没有找到脚本插件目录。");
    plugin("mic-toggle.sh", "true\n");
    model().revealBundledPlugins();
    ASSERT_EQ(opener->openedPaths().size(), 1u);
    EXPECT_EQ(opener->openedPaths()[0], paths.executableFolder / "Resources" / "Plugins");
    opener->setAccepts(false);
    model().revealBundledPlugins();
    EXPECT_EQ(*model().statusMessage, "无法打开脚本插件目录。");
}

TEST_F(ShellCommandTest, BlankBeforePluginMakesAShellCommand) {
    // The plugin prefix counts only at the very start of the target. With a blank before it the
    // text goes to zsh, trimmed, as an ordinary command, which fails.
    const std::string feedback = run(" plugin:mic-toggle.sh");
    EXPECT_TRUE(feedback.starts_with("脚本失败")) << feedback;
    EXPECT_EQ(processes->requests()[0].arguments[1], "plugin:mic-toggle.sh");
}

TEST_F(ShellCommandTest, AShellThatCannotStartSaysSo) {
    processes = std::make_shared<SimProcessRunner>(desktop, nullptr, time.clock);
    // The model is built again so that it works with the runner just put in place.
    makeExecutorModel();
    model().runShell("echo hi");
    // No wait is needed, because a failed launch is reported within runShell.
    EXPECT_TRUE(model().statusMessage->starts_with("脚本启动失败：无法启动“/bin/zsh”"))
        << *model().statusMessage;
    EXPECT_EQ(logged("shell_launch_failed").size(), 1u);
}

TEST_F(ShellCommandTest, AModelGoneBeforeTheEndStillLogsTheEnd) {
    model().runShell("echo late");
    // The end of the run is still on its way when the model goes, so the queued work has to write
    // its log entry without reaching into the model.
    dropModel();
    ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::seconds(20)));
    time.queue.runReady();
    EXPECT_EQ(logged("shell_finished").size(), 1u);
}

TEST(ShellFeedback, LastLineOfErrorElseOutput) {
    const struct {
        int status;
        const char* output;
        const char* error;
        const char* feedback;
    } cases[] = {
        {0, "a\r\nb\r\n", "", "脚本：b"},
        {0, "a\vb\f", "", "脚本：b"},
        {0, "first\u2028second\u2029", "", "脚本：second"},
        {0, "one\u0085two", "", "脚本：two"},
        {0, "out", " \u3000 ", "脚本：out"},
        {1, "", "", "脚本失败，退出码 1。"},
        {-1, "", "oops\n", "脚本失败：oops"},
        {0, "", "", "脚本已运行。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppModel::shellFeedbackMessage("脚本", c.status, c.output, c.error), c.feedback)
            << c.output << "|" << c.error;
    }
}

}  // namespace
}  // namespace nuvek::test
