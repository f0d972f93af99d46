// The command line, the headless entry-key import's contract and the single-instance lock.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/ProcProcessList.h"
#include "platform/posix/SingleInstanceLock.h"
#include "shell/CapsEntryKeyImportCommand.h"
#include "shell/LaunchOptions.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

TEST(LaunchOptionsTest, SwitchesAreFoundAnywhereAndOthersIgnored) {
    EXPECT_EQ(LaunchOptions::parse({}), LaunchOptions{});
    // An unknown switch before and a loose word after must neither stop the search nor leave a
    // trace: the whole value is compared, with the other options at their defaults.
    EXPECT_EQ(LaunchOptions::parse({"-psn_0_1", "--import-caps-entry-key", "x"}),
              (LaunchOptions{.importCapsEntryKey = true}));
    EXPECT_EQ(LaunchOptions::parse({"--skip-self-install"}),
              (LaunchOptions{.skipSelfInstall = true}));
}

TEST(LaunchOptionsTest, VerifyBundleTakesTheNextArgumentWhateverItLooksLike) {
    EXPECT_EQ(LaunchOptions::parse({"--verify-bundle", "/tmp/a b/云杉工坊.app"}).verifyBundle,
              "/tmp/a b/云杉工坊.app");
    // The argument after the switch is consumed as its value, so it is not read again as a switch
    // of its own.
    const LaunchOptions dashed = LaunchOptions::parse({"--verify-bundle", "--skip-self-install"});
    EXPECT_EQ(dashed.verifyBundle, "--skip-self-install");
    EXPECT_FALSE(dashed.skipSelfInstall);
    // Without a following argument the value is empty text. When the switch is repeated, as below,
    // the first value stays.
    EXPECT_EQ(LaunchOptions::parse({"--verify-bundle"}).verifyBundle, "");
    EXPECT_EQ(LaunchOptions::parse({"--verify-bundle", "/a", "--verify-bundle", "/b"}).verifyBundle,
              "/a");
}

// What one run of the command left behind: its exit code, both streams and the shortcuts path it
// handed to the import. The path stays empty if the import was never called.
struct ImportRun {
    int code;
    std::string out;
    std::string err;
    std::filesystem::path shortcuts;
};

// Runs the command with an import that only returns the given outcome, so the test covers the
// reporting and the paths without reading any Karabiner configuration.
ImportRun runImport(const std::filesystem::path& folder, CapsEntryKeyImportOutcome outcome) {
    std::ostringstream out;
    std::ostringstream err;
    std::filesystem::path shortcuts;
    const int code = CapsEntryKeyImportCommand::run(
        folder,
        [&](const std::filesystem::path& dataFolder, const std::filesystem::path& shortcutsURL,
            const std::filesystem::path& phrasesURL) {
            // The first run passes a folder that does not exist yet: the command has to make it
            // before it calls the import.
            EXPECT_TRUE(std::filesystem::is_directory(dataFolder));
            EXPECT_EQ(phrasesURL, dataFolder / "phrases.json");
            shortcuts = shortcutsURL;
            return outcome;
        },
        out, err);
    return {code, out.str(), err.str(), shortcuts};
}

TEST(CapsEntryKeyImportCommandTest, ReportsOnTheStreamsWithTheExitCodes) {
    TemporaryFolder folder;
    const auto data = folder.path() / "Application Support" / "nuvek-hotkeys";
    const std::string missing =
        "还没安装 Karabiner-Elements。请先安装并打开一次 Karabiner，再回来导入 Caps 入口键。";

    const ImportRun plain = runImport(data, {.succeeded = true, .message = "已导入。"});
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(plain.out, "已导入。\n");
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.shortcuts, data / "shortcuts.json");

    // A backup adds a second line with its path; the exit code stays 0.
    const ImportRun backedUp = runImport(
        data, {.succeeded = true, .message = "已导入。", .backupURL = data / "backups" / "k"});
    EXPECT_EQ(backedUp.code, 0);
    EXPECT_EQ(backedUp.out,
              "已导入。\n原 Karabiner 配置备份：" + (data / "backups" / "k").string() + "\n");

    // A missing Karabiner has a code of its own, 45, so that a caller can tell it from every other
    // failure, 44, without reading the text. Failures write to the error stream only.
    const ImportRun absent =
        runImport(data, {.errorDescription = missing, .missingKarabinerElements = true});
    EXPECT_EQ(absent.code, 45);
    EXPECT_EQ(absent.out, "");
    EXPECT_EQ(absent.err, missing + "\n");

    const ImportRun other = runImport(data, {.errorDescription = "无法读取 Karabiner 配置。"});
    EXPECT_EQ(other.code, 44);
    EXPECT_EQ(other.err, "无法读取 Karabiner 配置。\n");
}

TEST(SingleInstanceLockTest, OneHolderAtATimeWithAPrivateFile) {
    TemporaryFolder folder;
    const auto file = folder.path() / "app.lock";
    {
        // The block sets the lifetime: the lock is held until first is destroyed at its end, which
        // is what lets the attempt after the block succeed.
        SingleInstanceLock first(file);
        EXPECT_EQ(first.outcome(), SingleInstanceLock::Outcome::acquired);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The second attempt comes from the same process and must still be refused. A POSIX record
        // lock, which belongs to the process, would let it through.
        SingleInstanceLock second(file);
        EXPECT_EQ(second.outcome(), SingleInstanceLock::Outcome::heldElsewhere);
        // A lock held elsewhere is an ordinary answer and not an error, so it carries no text.
        EXPECT_TRUE(second.errorText().empty());
    }
    EXPECT_EQ(SingleInstanceLock(file).outcome(), SingleInstanceLock::Outcome::acquired);
    // Releasing gives up the lock but leaves the file in place for the next holder.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(SingleInstanceLockTest, AnUnopenableFileIsAFailureWithItsReason) {
    TemporaryFolder folder;
    const auto file = folder.path() / "app.lock";
    std::filesystem::create_directories(file);  // a folder where the file should be
    SingleInstanceLock lock(file);
    EXPECT_EQ(lock.outcome(), SingleInstanceLock::Outcome::failed);
    EXPECT_NE(lock.errorText().find(file.string()), std::string::npos) << lock.errorText();
}

TEST(ProcessEntryTest, AHomeWhoseLibraryCannotBeMadeEndsTheStartWithThatFolder) {
    // The program is looked for one folder above the one holding this test's executable, wherever
    // the build folder lies.
    const auto program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
        "nuvek-hotkeys";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "nuvek-hotkeys is not built";
    TemporaryFolder home;
    // A plain file under this name makes every folder below it impossible to create, whatever
    // rights the user has.
    writeTextFile(home.path() / "Library", "a file where the folder belongs");
    ProcessRequest request;
    request.executable = program.string();
    // No session bus: no running copy anywhere can answer for this one.
    request.extraEnvironment = {{"HOME", home.path().string()},
                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvek-bus"},
                                {"QT_QPA_PLATFORM", "offscreen"}};
    // The limit of 60 seconds keeps a program that starts after all from blocking the tests.
    const auto run = PosixProcessRunner().run(request, 60);
    ASSERT_TRUE(run) << run.error().description;
    EXPECT_EQ(run->terminationStatus, 1);
    // The whole error output is compared: the message names the full folder that was wanted, not
    // the "Library" entry that stands in the way.
    EXPECT_EQ(run->standardError,
              "nuvek-hotkeys: 无法创建文件夹 " +
                  (home.path() / "Library" / "Application Support" / "nuvek-hotkeys").string() +
                  "：路径中的某一项不是文件夹。\n");
}

TEST(ProcProcessListTest, FindsThisProgramByItsFileButNeverItself) {
    ProcProcessList list;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    bool found = false;
    for (const ProcessEntry& entry : list.processes()) {
        if (entry.pid == ::getpid()) {
            found = true;
            EXPECT_EQ(entry.executable, self);
            EXPECT_EQ(entry.uid, ::getuid());
        }
    }
    EXPECT_TRUE(found);
    // The full list contains the calling process, as shown above, but the search for copies leaves
    // it out; otherwise a program would take itself for another running copy.
    for (const pid_t pid : list.copiesOf(self)) EXPECT_NE(pid, ::getpid());
}

}  // namespace
}  // namespace nuvek::test
