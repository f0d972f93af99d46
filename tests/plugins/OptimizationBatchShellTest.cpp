// The batches as a real /bin/zsh runs them, in a sandboxed home: the endings they choose, the
// lines the runner turns into the status line, and the backup copies. The two settings batches
// never run here (they would change this machine's settings).

#include <gtest/gtest.h>

#include "platform/linux/PosixProcessRunner.h"
#include "plugins/OptimizationBatchCatalogue.h"
#include "plugins/OptimizationScript.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"
#include "support/plugins/SandboxedProgramEnvironment.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

class OptimizationBatchShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/bin/zsh")) NUVEK_SKIP_WITHOUT_REAL_PART("no /bin/zsh");
    }

    // The batch's script as the runner starts it, both streams in one pipe.
    ProcessResult runScript(const std::string& script) {
        ProcessRequest request;
        request.executable = "/bin/zsh";
        request.arguments = {"-lc", script};
        request.errorIntoOutput = true;
        request.extraEnvironment = sandboxedProgramEnvironment(paths);
        request.extraEnvironment["ZDOTDIR"] = paths.home.string();
        auto result = PosixProcessRunner().run(request, 60);
        EXPECT_TRUE(result) << result.error().description;
        return result ? *result : ProcessResult{};
    }

    // The status line of running these batches.
    std::string statusOf(const std::vector<OptimizationBatchItem>& items,
                         int* exitStatus = nullptr) {
        const ProcessResult result = runScript(makeOptimizationScript(items, false));
        if (exitStatus) *exitStatus = result.terminationStatus;
        std::set<std::string> ids;
        for (const auto& item : items) ids.insert(item.id);
        return optimizationRunStatusText(ids, result.terminationStatus,
                                         optimizationRunOutput(result.standardOutput));
    }

    std::vector<OptimizationBatchItem> catalogue(std::optional<std::string> executable = "/x") {
        return optimizationBatchCatalogue(ScriptProfile::linuxDesktop, std::move(executable));
    }

    std::vector<fs::path> filesIn(const fs::path& where) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(where)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    TemporaryFolder folder;
    Paths paths = folder.paths();
};

TEST_F(OptimizationBatchShellTest, AMissingApplicationEndsWith45AndTouchesNothing) {
    const struct {
        std::size_t index;
        std::string app;
        fs::path preferences;
        std::string missingLine;
    } cases[] = {
        {2, "/Applications/CleanShot X.app", "Library/Preferences/pl.maketheweb.cleanshotx.plist",
         "未检测到 CleanShot X。请先自行安装并完成权限设置后再导入规则。"},
        {3, "/Applications/Bob.app",
         "Library/Containers/com.hezongyidev.Bob/Data/Library/Preferences/"
         "com.hezongyidev.Bob.plist",
         "未检测到 Bob。请先自行安装并完成权限设置后再导入规则。"},
        {4, "/Applications/AltTab.app", "Library/Preferences/com.lwouis.alt-tab-macos.plist",
         "未检测到 AltTab。请先自行安装并完成权限设置后再导入规则。"},
    };
    for (const auto& c : cases) {
        if (fs::exists(c.app)) GTEST_SKIP() << c.app << " exists on this machine";
        const fs::path plist = paths.home / c.preferences;
        writeTextFile(plist, "mine");
        const auto item = catalogue()[c.index];
        int status = 0;
        EXPECT_EQ(statusOf({item}, &status), "装机插件失败：▶ " + item.title + " " + c.missingLine);
        EXPECT_EQ(status, 45);
        for (const auto& file : filesIn(plist.parent_path())) {
            EXPECT_EQ(file.string().find(".nuvek-backup-"), std::string::npos) << file;
        }
        EXPECT_EQ(readTextFile(plist), "mine");
    }
}

TEST_F(OptimizationBatchShellTest, TheCapsLockBatchRunsTheBuiltProgram) {
    const fs::path program =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "nuvek-hotkeys";
    if (!fs::exists(program)) GTEST_SKIP() << "nuvek-hotkeys is not built";
    int status = 0;
    // No Karabiner-Elements in the sandbox: the import's own line is the tail.
    EXPECT_EQ(
        statusOf({catalogue(program.string())[1]}, &status),
        "装机插件失败：▶ 导入 Caps Lock 入口键规则 还没安装 Karabiner-Elements。请先安装并打开"
        "一次 Karabiner，再回来导入 Caps 入口键。");
    EXPECT_EQ(status, 45);

    // An executable that is gone, and one with a quote in its folder's name that is not
    // executable.
    const fs::path quoted = paths.home / "o'neil" / "nuvek-hotkeys";
    writeTextFile(quoted, "#!/bin/sh\nexit 0\n");
    for (const fs::path& missing : {paths.home / "gone" / "nuvek-hotkeys", quoted}) {
        EXPECT_EQ(
            statusOf({catalogue(missing.string())[1]}, &status),
            "装机插件失败：▶ 导入 Caps Lock 入口键规则 没有找到云杉 工坊 App 执行文件，请从 App "
            "内重新运行导入。");
        EXPECT_EQ(status, 44);
    }
    // Made executable, it runs: the quote reached the shell intact.
    fs::permissions(quoted, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(statusOf({catalogue(quoted.string())[1]}, &status),
              "已导入 Caps 入口键：Caps Lock 会变成 Control + Option。");
    EXPECT_EQ(status, 0);
}

TEST_F(OptimizationBatchShellTest, ACopyMadeInTheSameSecondIsNeverOverwritten) {
    // The backup step every preference-writing batch opens with.
    const std::string command = catalogue()[4].commands[0];
    const std::string backup = command.substr(0, command.find("\n}\n") + 3);
    ASSERT_TRUE(backup.starts_with("nuvek_backup() {")) << backup;
    const fs::path plist = paths.home / "prefs" / "a b.plist";
    writeTextFile(plist, "first");
    const ProcessResult result = runScript(
        "set -e\n" + backup + "nuvek_backup " + shellQuoted(plist.string()) + "\necho second > " +
        shellQuoted(plist.string()) + "\nnuvek_backup " + shellQuoted(plist.string()) +
        "\nnuvek_backup " + shellQuoted((plist.string() + ".missing")) + "\n");
    ASSERT_EQ(result.terminationStatus, 0) << result.standardOutput;
    const auto files = filesIn(plist.parent_path());
    ASSERT_EQ(files.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& file : files) {
        if (file == plist) continue;
        EXPECT_TRUE(file.filename().string().starts_with("a b.plist.nuvek-backup-")) << file;
        contents.push_back(readTextFile(file));
    }
    // Sorted by name: the stamp, then the stamp with "-2" when both fell in one second.
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second\n"}));
}

TEST_F(OptimizationBatchShellTest, OutputIsTheTwoStreamsInTheOrderWritten) {
    const ProcessResult result = runScript("echo one; echo two >&2; echo three; exit 3");
    EXPECT_EQ(result.terminationStatus, 3);
    EXPECT_EQ(result.standardOutput, "one\ntwo\nthree\n");
    EXPECT_EQ(result.standardError, "");
}

}  // namespace
}  // namespace nuvek::test
