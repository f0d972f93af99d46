#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Paths.h"
#include "platform/sim/SequentialUuidSource.h"
#include "shell/InstallerScripts.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {

// Runs the Linux installer scripts under the real zsh, in a folder of their own (tests of this
// fixture may run in parallel): an Applications folder, fixture bundles whose executable records
// each start (its content label, where it ran from, its arguments), a verifier command that
// refuses a bundle holding a marker file, and a stand-in for the running application.
//
// The test process is made the reaper of the processes the scripts start detached, so that once
// a script has ended every start it made can be awaited: no polling, no sleep.
class InstallerScriptFixture : public ::testing::Test {
  protected:
    struct Outcome {
        int exitCode = -1;
        std::vector<std::string> starts;  // "<label>@<executable>[ <arguments>]"
        std::string log;
    };

    void SetUp() override;
    void TearDown() override;

    // A bundle whose executable records "<label>@<its path> <arguments>".
    void makeBundle(const std::filesystem::path& bundle, std::string_view label) const;
    // Makes the verifier refuse the bundle, as it would a tampered one.
    static void refuseVerification(const std::filesystem::path& bundle);
    // The label of the bundle's content, "" when there is no bundle.
    static std::string labelOf(const std::filesystem::path& bundle);
    static std::filesystem::path executableOf(const std::filesystem::path& bundle);
    std::string startOf(const std::filesystem::path& bundle, std::string_view label,
                        std::string_view arguments = {}) const;

    // The running application: one that has quit already (a zombie nobody reaped yet), or one
    // that ignores the termination signal (noting each in `termNotes()`) until it is killed.
    pid_t startQuitApplication();
    pid_t startStubbornApplication();
    std::filesystem::path termNotes() const { return root_.path() / "term-notes.txt"; }
    // Reaps the stand-in; returns its wait status.
    int reapApplication();
    // The stubborn stand-in got the termination signal once, then was killed.
    void expectTerminatedThenKilled();

    LinuxScriptTools tools() const;
    std::vector<std::string> verifications() const;
    std::vector<std::string> entriesOf(const std::filesystem::path& folder) const;

    // Waits for a process started detached to end, then for every process it started.
    void awaitDetached(pid_t pid);
    std::vector<std::string> starts() const;

    // Writes the script into `workFolder` (mode 0755), runs "zsh <script>" to its end, then
    // awaits every process it started.
    Outcome runScript(const std::string& text, std::string_view scriptName,
                      std::string_view logName);

    TemporaryFolder root_;
    Paths paths_;
    std::filesystem::path workFolder_;
    pid_t application_ = 0;

  private:
    void awaitStartedProcesses();

    SequentialUuidSource uuids_;
    std::vector<pid_t> childrenBefore_;
};

}  // namespace nuvek::test
