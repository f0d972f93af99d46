// The Linux installer scripts under the real zsh, each start of a fixture bundle recorded. Every
// test has a folder of its own, so they may run in parallel.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/linux/PosixProcessRunner.h"
#include "platform/sim/SequentialUuidSource.h"
#include "shell/AppSelfInstaller.h"
#include "shell/InstallerScripts.h"
#include "support/shell/InstallerScriptFixture.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The argument a failed self installation passes when it reopens the started copy. A successful
// installation, and an update whether it works or fails, starts its bundle without it.
constexpr std::string_view kSkip = "--skip-self-install";

// Nests folders in the bundle until its deepest path nears the system's limit of 4096 bytes: the
// same files below a longer path cannot be made, and a copy stops half way.
void nestDeeply(const fs::path& bundle) {
    // Each round adds 101 bytes, the separator and 100 letters, and the last one begins below
    // 3900, so the path ends between 3900 and 4000 bytes and can still be made here. Below a
    // bundle name 229 bytes longer, in a parent folder no shorter, the same path passes 4096.
    fs::path deepest = bundle / "Contents" / "Resources";
    while (deepest.string().size() < 3900) deepest /= std::string(100, 'd');
    fs::create_directories(deepest);
    test::writeTextFile(deepest / "file", "x");
}

// A name near the limit of 255 bytes, with room for ".backup.<seconds>" or not.
std::string longBundleName(bool roomForBackupSuffix) {
    // With ".app" the names have 234 and 250 bytes, both valid by themselves. ".backup." and a
    // ten-digit time add 18: 252 bytes still fit, 268 do not, so only the longer name makes the
    // move to the backup fail.
    return std::string(roomForBackupSuffix ? 230 : 246, 'n') + ".app";
}

// Runs the generated self-install script on fixture bundles whose label tells them apart: "new"
// for the started copy, "old" for a previous installation. The script is built from the fields
// when run() is called, so a test may point started_ or installed_ elsewhere after SetUp, but must
// do so before run().
class LinuxSelfInstallScriptTest : public test::InstallerScriptFixture {
  protected:
    void SetUp() override {
        InstallerScriptFixture::SetUp();
        // The space, the apostrophe and the non-ASCII letters go into the script as part of its
        // values: a path quoted wrongly there would be split or would end the string early.
        started_ = root_.path() / "下载 Down'loads" / "云杉工坊.app";
        installed_ = paths_.applications / "云杉工坊.app";
        makeBundle(started_, "new");
    }

    Outcome run(pid_t pid) {
        // The values are given by position, the source before the target. The pid is that of the
        // application that has to be gone before its bundle is copied.
        SelfInstallScriptValues values{started_, installed_, workFolder_, pid, tools()};
        return runScript(selfInstallScript(ScriptProfile::linuxDesktop, values), "install-self.sh",
                         "install.log");
    }

    // The failure every failed installation ends in: logged, the started copy reopened in place
    // and told not to try again, the work folder kept.
    void expectFailedAndReopenedInPlace(const Outcome& outcome) {
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.log, HasSubstr("self install failed"));
        EXPECT_THAT(outcome.log, Not(HasSubstr("self install complete")));
        // ElementsAre asks for exactly one start, so this also shows that neither the rejected
        // copy nor the restored one was opened.
        EXPECT_THAT(outcome.starts, ElementsAre(startOf(started_, "new", kSkip)));
        EXPECT_TRUE(fs::exists(workFolder_));
    }

    fs::path started_;
    fs::path installed_;
};

TEST_F(LinuxSelfInstallScriptTest, FreshInstallCopiesVerifiesAndOpensTheInstalledCopy) {
    const Outcome outcome = run(startQuitApplication());

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(labelOf(installed_), "new");
    EXPECT_EQ(labelOf(started_), "new");  // the started copy stays where it was
    // The path is that of the installed copy: the check runs on the files in their final place,
    // after copying, and not on the source.
    EXPECT_THAT(verifications(), ElementsAre("--verify-bundle " + installed_.string()));
    EXPECT_THAT(outcome.starts, ElementsAre(startOf(installed_, "new")));
    // A single entry means that no backup or partial folder stays beside the application.
    EXPECT_THAT(entriesOf(paths_.applications), ElementsAre("云杉工坊.app"));
    EXPECT_FALSE(fs::exists(workFolder_));
    EXPECT_THAT(outcome.log, HasSubstr("== self install "));
    EXPECT_THAT(outcome.log, HasSubstr("self install complete"));
}

TEST_F(LinuxSelfInstallScriptTest, ReplacementDropsTheBackupOnceTheNewCopyVerifies) {
    makeBundle(installed_, "old");
    // A file the new bundle lacks. Were the new files copied over the old bundle instead of into a
    // free place, it would survive the replacement.
    test::writeTextFile(installed_ / "Contents" / "only-in-old", "");

    const Outcome outcome = run(startQuitApplication());

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(labelOf(installed_), "new");
    EXPECT_FALSE(fs::exists(installed_ / "Contents" / "only-in-old"));
    EXPECT_THAT(entriesOf(paths_.applications), ElementsAre("云杉工坊.app"));
    EXPECT_THAT(outcome.starts, ElementsAre(startOf(installed_, "new")));
}

TEST_F(LinuxSelfInstallScriptTest, ACopyFailingHalfWayIsRemovedAndTheBackupReturns) {
    // The long target name and the short source name work together: the deep tree fits below
    // "s.app" but not below these 234 bytes, while the backup name still fits. So the move aside
    // succeeds and the copy after it fails.
    installed_ = paths_.applications / longBundleName(true);
    makeBundle(installed_, "old");
    started_ = root_.path() / "s.app";
    makeBundle(started_, "new");
    nestDeeply(started_);

    const Outcome outcome = run(startQuitApplication());

    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(labelOf(installed_), "old");
    // The nested folders start at Contents/Resources, so a partial copy left behind or mixed into
    // the restored bundle would show here.
    EXPECT_FALSE(fs::exists(installed_ / "Contents" / "Resources"));  // nothing of the copy
    EXPECT_THAT(entriesOf(paths_.applications), ElementsAre(installed_.filename().string()));
    // The copy fails before the verification step is reached.
    EXPECT_THAT(verifications(), IsEmpty());
    EXPECT_THAT(outcome.starts, ElementsAre(startOf(started_, "new", kSkip)));
    EXPECT_THAT(outcome.log, HasSubstr("self install failed"));
}

TEST_F(LinuxSelfInstallScriptTest, AnUnverifiedCopyIsRemovedNeverRunAndTheBackupReturns) {
    // Set on the source, the refusal still meets the installed copy, because it travels with the
    // copied files.
    refuseVerification(started_);
    for (const bool previous : {true, false}) {
        SCOPED_TRACE(previous ? "with a previous installation" : "fresh");
        // Both rounds share one test folder. Without this the second would find the first one's
        // bundle, and the recorded starts would add up to two. The fresh round also begins without
        // an applications folder.
        fs::remove_all(paths_.applications);
        fs::remove(root_.path() / "starts.txt");
        if (previous) makeBundle(installed_, "old");

        const Outcome outcome = run(startQuitApplication());
        // Collects the ended child of this round before the next round starts another.
        reapApplication();

        expectFailedAndReopenedInPlace(outcome);
        // An absent bundle has an empty label, which is what the fresh round expects after the
        // rejected copy is removed.
        EXPECT_EQ(labelOf(installed_), previous ? "old" : "");
        EXPECT_EQ(entriesOf(paths_.applications),
                  previous ? std::vector<std::string>{"云杉工坊.app"} : std::vector<std::string>{});
    }
}

TEST_F(LinuxSelfInstallScriptTest, WhenTheInstalledCopyCannotBeMovedAsideNothingIsCopied) {
    // Its backup name would be too long for the file system: the move fails.
    installed_ = paths_.applications / longBundleName(false);
    // The name of 250 bytes is valid for the bundle itself; only the suffix takes it over the
    // limit.
    makeBundle(installed_, "old");

    const Outcome outcome = run(startQuitApplication());

    expectFailedAndReopenedInPlace(outcome);
    EXPECT_EQ(labelOf(installed_), "old");
    // The old bundle keeps its own name: a failed move must end the script before anything is
    // removed or written in its place.
    EXPECT_THAT(entriesOf(paths_.applications), ElementsAre(installed_.filename().string()));
    EXPECT_THAT(verifications(), IsEmpty());
}

TEST_F(LinuxSelfInstallScriptTest, ABackupNameAlreadyTakenGetsACounter) {
    makeBundle(installed_, "old");
    // Someone else's folders under every name the next seconds could give.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> taken;
    // The script reads the clock later than this test, so one taken name would not be enough. The
    // range covers 32 seconds, from one before now to 30 after, and the script meets a taken name
    // whichever of them it starts in.
    for (std::time_t second = now - 1; second <= now + 30; ++second) {
        const fs::path folder = installed_.string() + ".backup." + std::to_string(second);
        test::writeTextFile(folder / "theirs", std::to_string(second));
        taken.push_back(folder.filename().string());
    }

    const Outcome outcome = run(startQuitApplication());

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(labelOf(installed_), "new");
    std::vector<std::string> expected = taken;
    expected.push_back("云杉工坊.app");
    // The comparison depends on order, so the expected names are sorted like the listing. Equality
    // also shows that the script's own backup, under its counted name, is gone after the success.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(paths_.applications), expected);
    for (const std::string& name : taken) {
        // Moving a folder onto an existing one puts it inside. Finding only "theirs" shows that
        // the old bundle was not moved into a taken folder and that none of these was cleared away
        // as a backup.
        EXPECT_THAT(entriesOf(paths_.applications / name), ElementsAre("theirs")) << name;
    }
}

TEST_F(LinuxSelfInstallScriptTest, AnApplicationIgnoringTerminationIsKilledBeforeTheCopy) {
    makeBundle(installed_, "old");
    // This process does not end on the termination request, so the script has to go on to the kill
    // before it can finish.
    const pid_t stubborn = startStubbornApplication();

    const Outcome outcome = run(stubborn);

    expectTerminatedThenKilled();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(labelOf(installed_), "new");
}

// The real runner, noting what it starts detached.
class WatchedRunner final : public ProcessRunner {
  public:
    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override {
        return real_.start(request, std::move(onExit));
    }
    Expected<ProcessResult> run(const ProcessRequest& request,
                                std::optional<double> timeLimitSeconds) override {
        return real_.run(request, timeLimitSeconds);
    }
    Expected<pid_t> startDetached(const ProcessRequest& request) override {
        auto pid = real_.startDetached(request);
        // Only a successful start is noted, so the size of the list is the number of scripts that
        // really began. A failure passes to the caller unchanged.
        if (pid) detached.push_back(*pid);
        return pid;
    }

    std::vector<pid_t> detached;

  private:
    PosixProcessRunner real_;
};

TEST_F(LinuxSelfInstallScriptTest, TheSelfInstallerStartsTheScriptThatInstallsAndReopens) {
    auto runner = std::make_shared<WatchedRunner>();
    // Here the installer makes the script, the work folder and the detached start itself, where
    // the other tests call the script directly. The fixture's verifier stands in for the program's
    // own executable, so the bundle check runs without the real application.
    const AppSelfInstaller installer({.paths = paths_,
                                      .mainBundlePath = started_,
                                      .pid = startQuitApplication(),
                                      .uuids = std::make_shared<SequentialUuidSource>(),
                                      .runner = runner,
                                      .ownExecutable = tools().verifierExecutable});

    ASSERT_TRUE(installer.launchInstallIfNeeded());
    // An assertion that ends the test, because the next line reads the first element.
    ASSERT_EQ(runner->detached.size(), 1u);
    // The script outlives the call that launched it; its results can be read only once it has
    // ended.
    awaitDetached(runner->detached[0]);

    EXPECT_EQ(labelOf(installed_), "new");
    EXPECT_THAT(starts(), ElementsAre(startOf(installed_, "new")));
    EXPECT_THAT(test::readTextFile(paths_.logs / "nuvek-hotkeys" / "install.log"),
                HasSubstr("self install complete"));
    // The fixture's folder was never given to the installer, so it alone remains when the script
    // has removed the work folder made for this launch.
    EXPECT_THAT(entriesOf(paths_.temporary), ElementsAre(workFolder_.filename().string()));
}

// Runs the update script, which differs from the self installation in its source: an unpacked
// bundle, normally inside the work folder, that is never started from there. After a failure only
// the previous installation can be reopened.
class LinuxUpdateScriptTest : public test::InstallerScriptFixture {
  protected:
    void SetUp() override {
        InstallerScriptFixture::SetUp();
        newApp_ = workFolder_ / "extract" / "云杉工坊.app";
        installed_ = paths_.applications / "云杉工坊.app";
        makeBundle(newApp_, "new");
    }

    Outcome run(pid_t pid) {
        // The installed path comes first here and the new bundle second, the reverse of the
        // self-install values. Both are paths, so a swap would still compile.
        UpdateScriptValues values{installed_, newApp_, workFolder_, pid, tools()};
        return runScript(updateInstallScript(ScriptProfile::linuxDesktop, values),
                         "install-update.sh", "update.log");
    }

    fs::path newApp_;
    fs::path installed_;
};

TEST_F(LinuxUpdateScriptTest, ReplacementOpensTheVerifiedCopyAndRemovesTheWorkFolder) {
    makeBundle(installed_, "old");
    const pid_t quit = startQuitApplication();

    const Outcome outcome = run(quit);

    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(labelOf(installed_), "new");
    EXPECT_THAT(verifications(), ElementsAre("--verify-bundle " + installed_.string()));
    EXPECT_THAT(outcome.starts, ElementsAre(startOf(installed_, "new")));
    EXPECT_THAT(entriesOf(paths_.applications), ElementsAre("云杉工坊.app"));
    EXPECT_FALSE(fs::exists(workFolder_));
    EXPECT_THAT(outcome.log, HasSubstr("== update "));
    EXPECT_THAT(outcome.log, HasSubstr("update installed"));
    // A quit application that nobody reaped yet counts as quit: no signal was needed.
    EXPECT_THAT(outcome.log, Not(HasSubstr("terminating old process")));
}

TEST_F(LinuxUpdateScriptTest, AFailedUpdateReopensOnlyThePreviousCopy) {
    const struct {
        const char* name;
        bool previous;
        bool copyFails;
        bool movable;
    } cases[] = {
        {"unverified, with a previous copy", true, false, true},
        {"unverified, fresh", false, false, true},
        {"copy failing half way", true, true, true},
        {"previous copy cannot be moved aside", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(paths_.applications);
        fs::remove(root_.path() / "starts.txt");
        fs::remove(root_.path() / "verified.txt");
        // newApp_ still names the previous row's bundle at this point, so it has to be removed
        // before the path is chosen anew. Its refusal or deep folders would otherwise reach the
        // next row.
        fs::remove_all(newApp_);
        installed_ = paths_.applications / (c.copyFails  ? longBundleName(true)
                                            : !c.movable ? longBundleName(false)
                                                         : std::string("云杉工坊.app"));
        // The unpacked bundle at a short path, so that only its copy runs into the limit.
        newApp_ = c.copyFails ? root_.path() / "n.app" : workFolder_ / "extract" / "云杉工坊.app";
        makeBundle(newApp_, "new");
        if (c.copyFails) {
            nestDeeply(newApp_);
        } else {
            // The row whose previous copy cannot be moved gets the refusal too, but must fail
            // earlier: the empty list of verifications below proves that.
            refuseVerification(newApp_);
        }
        if (c.previous) makeBundle(installed_, "old");

        const Outcome outcome = run(startQuitApplication());
        reapApplication();

        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.log, HasSubstr("direct install failed"));
        EXPECT_EQ(labelOf(installed_), c.previous ? "old" : "");
        EXPECT_FALSE(fs::exists(installed_ / "Contents" / "Resources"));
        EXPECT_FALSE(fs::exists(installed_ / "Contents" / "refuse-verification"));
        EXPECT_EQ(entriesOf(paths_.applications),
                  c.previous ? std::vector<std::string>{installed_.filename().string()}
                             : std::vector<std::string>{});
        if (c.previous) {
            EXPECT_THAT(outcome.starts, ElementsAre(startOf(installed_, "old")));
        } else {
            // With no previous copy there is nothing to go back to, and the rejected bundle must
            // not run.
            EXPECT_THAT(outcome.starts, IsEmpty());
        }
        EXPECT_TRUE(fs::exists(workFolder_));
        if (c.copyFails || !c.movable) {
            EXPECT_THAT(verifications(), IsEmpty());
        }
    }
}

TEST_F(LinuxUpdateScriptTest, AnApplicationIgnoringTerminationIsKilledBeforeTheCopy) {
    const pid_t stubborn = startStubbornApplication();

    const Outcome outcome = run(stubborn);

    expectTerminatedThenKilled();
    const std::string pid = std::to_string(stubborn);
    // The line break ends the number: without it, process 123 would also match a line about 1234.
    EXPECT_THAT(outcome.log, HasSubstr("terminating old process " + pid + "\n"));
    EXPECT_THAT(outcome.log, HasSubstr("force terminating old process " + pid + "\n"));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(labelOf(installed_), "new");
}

}  // namespace
}  // namespace nuvek
