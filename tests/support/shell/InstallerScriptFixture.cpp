#include "support/shell/InstallerScriptFixture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/linux/PosixProcessRunner.h"
#include "shell/InstallerScriptFile.h"

extern char** environ;

namespace nuvek::test {

namespace fs = std::filesystem;

namespace {

// A file that does not exist gives an empty list, which here means nothing was recorded.
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The processes whose parent is this one, zombies included.
std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in(it->path() / "stat");
        std::string line;
        // A process can vanish between the listing and this read; it is then skipped.
        if (!std::getline(in, line)) continue;
        // The program name stands in parentheses and may itself hold blanks and parentheses, so
        // the last ") " is sought. From "71 (a) b) S 40 1" the rest is "S 40 1": state S, parent
        // 40.
        const auto close = line.rfind(") ");
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == self) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    // Sorted because awaitStartedProcesses does a binary search in the list kept by SetUp.
    std::sort(children.begin(), children.end());
    return children;
}

// Takes a full path, as posix_spawn does not search PATH. Returns 0 on failure, which TearDown
// reads as no application.
pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    EXPECT_EQ(failed, 0) << arguments[0];
    return failed == 0 ? pid : 0;
}

void writeExecutable(const fs::path& path, std::string_view text) {
    writeTextFile(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

void InstallerScriptFixture::SetUp() {
    // A folder name with a blank, a quote and Chinese: every inserted value must stay one word.
    paths_ = Paths::underHome(root_.path() / "home", root_.path() / "tmp",
                              root_.path() / "Apps 应用's" / "Applications", root_.path() / "bin");
    const auto folder = makeInstallerWorkFolder(paths_.temporary, "nuvek-test-script-", uuids_);
    ASSERT_TRUE(folder) << folder.error().description;
    workFolder_ = *folder;
    // The fake verifier notes its arguments, then exits with 2 when the first is not
    // --verify-bundle, 1 when the bundle carries the refusal marker, and 0 otherwise.
    writeExecutable(root_.path() / "bin" / "verify-bundle",
                    "#!/bin/sh\n"
                    "printf '%s\\n' \"$*\" >> '" +
                        (root_.path() / "verified.txt").string() +
                        "'\n"
                        "[ \"$1\" = --verify-bundle ] || exit 2\n"
                        "[ -e \"$2/Contents/refuse-verification\" ] && exit 1\n"
                        "exit 0\n");
    // Orphaned descendants now get this process as their parent, so they show up among its
    // children and can be waited for. The setting holds for the whole process, hence the reset in
    // TearDown.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    childrenBefore_ = childrenOfThisProcess();
}

void InstallerScriptFixture::TearDown() {
    if (application_ > 0) {
        ::kill(application_, SIGKILL);
        reapApplication();
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The fake program appends its label, its own path and any arguments to starts.txt, in the form
// startOf builds: label "new" started with "--x" gives "new@<path> --x", without arguments just
// "new@<path>". The label is put between single quotes in the script, so it must not contain one.
void InstallerScriptFixture::makeBundle(const fs::path& bundle, std::string_view label) const {
    writeExecutable(executableOf(bundle), "#!/bin/sh\nprintf '%s@%s%s\\n' '" + std::string(label) +
                                              "' \"$0\" \"${*:+ $*}\" >> '" +
                                              (root_.path() / "starts.txt").string() + "'\n");
    writeTextFile(bundle / "Contents" / "label", label);
}

void InstallerScriptFixture::refuseVerification(const fs::path& bundle) {
    writeTextFile(bundle / "Contents" / "refuse-verification", "");
}

std::string InstallerScriptFixture::labelOf(const fs::path& bundle) {
    std::error_code ec;
    return fs::exists(bundle / "Contents" / "label", ec)
               ? readTextFile(bundle / "Contents" / "label")
               : "";
}

fs::path InstallerScriptFixture::executableOf(const fs::path& bundle) {
    return bundle / "Contents" / "MacOS" / "nuvek-hotkeys";
}

std::string InstallerScriptFixture::startOf(const fs::path& bundle, std::string_view label,
                                            std::string_view arguments) const {
    std::string start = std::string(label) + "@" + executableOf(bundle).string();
    if (!arguments.empty()) start += " " + std::string(arguments);
    return start;
}

pid_t InstallerScriptFixture::startQuitApplication() {
    application_ = spawn({"/bin/true"});
    // Ended but not reaped: still there for kill -0.
    siginfo_t info{};
    // WNOWAIT leaves the exit status in place, so reapApplication can still collect it.
    while (::waitid(P_PID, static_cast<id_t>(application_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    return application_;
}

// The trap notes the signal and the loop carries on, so SIGTERM does not end this shell. The short
// sleep matters: a shell runs its trap after the current command returns.
pid_t InstallerScriptFixture::startStubbornApplication() {
    // The shell sets its trap within microseconds; the script's first signal comes seconds later.
    application_ = spawn({"/bin/sh", "-c",
                          "trap 'echo TERM >> \"" + termNotes().string() +
                              "\"' TERM; while :; do /bin/sleep 0.05; done"});
    return application_;
}

// Blocks until the application ends, so it must have ended or been killed already. Clearing the id
// keeps TearDown from signalling a number that may be in use again.
int InstallerScriptFixture::reapApplication() {
    int status = 0;
    while (::waitpid(application_, &status, 0) < 0 && errno == EINTR) {
    }
    application_ = 0;
    return status;
}

void InstallerScriptFixture::expectTerminatedThenKilled() {
    const int status = reapApplication();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Exactly one line: a second SIGTERM handled by the trap would add another and fail here.
    EXPECT_EQ(readTextFile(termNotes()), "TERM\n");
}

LinuxScriptTools InstallerScriptFixture::tools() const {
    LinuxScriptTools tools;
    tools.verifierExecutable = root_.path() / "bin" / "verify-bundle";
    tools.applicationsFolder = paths_.applications;
    tools.logsFolder = paths_.logs;
    return tools;
}

std::vector<std::string> InstallerScriptFixture::verifications() const {
    return linesOf(root_.path() / "verified.txt");
}

std::vector<std::string> InstallerScriptFixture::entriesOf(const fs::path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

void InstallerScriptFixture::awaitStartedProcesses() {
    // What a script started detached was handed to this process when its starter ended, before
    // the script itself ended: await each.
    for (const pid_t child : childrenOfThisProcess()) {
        // The application is left out because the stubborn one would not end by itself and the
        // wait would hang; its status also belongs to reapApplication. Children from before SetUp
        // are not the script's.
        if (child == application_ ||
            std::binary_search(childrenBefore_.begin(), childrenBefore_.end(), child)) {
            continue;
        }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

// Waits for a process that need not be a child of this one, which waitpid could not do. The
// process must still exist when this is called, if only as a zombie.
void InstallerScriptFixture::awaitDetached(pid_t pid) {
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(exited, 0) << "pidfd_open";
    // A pidfd becomes readable when its process ends; the poll has no time limit.
    pollfd ended{exited, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(exited);
    awaitStartedProcesses();
}

std::vector<std::string> InstallerScriptFixture::starts() const {
    return linesOf(root_.path() / "starts.txt");
}

// Writes the script into the work folder, runs it and gathers exit code, recorded starts and log.
// If the run itself fails, the exit code keeps the default of Outcome.
InstallerScriptFixture::Outcome InstallerScriptFixture::runScript(const std::string& text,
                                                                  std::string_view scriptName,
                                                                  std::string_view logName) {
    Outcome outcome;
    const fs::path script = workFolder_ / scriptName;
    const Status written = writeInstallerScriptFile(script, text);
    EXPECT_TRUE(written) << (written ? "" : written.error().description);

    PosixProcessRunner runner;
    ProcessRequest request;
    request.executable = "/bin/zsh";
    request.arguments = {script.string()};
    request.extraEnvironment = {{"HOME", paths_.home.string()}};
    const auto result = runner.run(request, 120.0);
    EXPECT_TRUE(result) << (result ? "" : result.error().description);
    if (result) {
        EXPECT_FALSE(result->endedBySignal || result->timedOut);
        outcome.exitCode = result->terminationStatus;
    }

    // Must come before the files are read: a program started in the background may not have
    // written its line yet when the script ends.
    awaitStartedProcesses();
    outcome.starts = starts();
    outcome.log = readTextFile(paths_.logs / "nuvek-hotkeys" / logName);
    return outcome;
}

}  // namespace nuvek::test
