/*
 * Runs a pulseaudio child process for a test and takes care that it is reaped. The constructor
 * finds the program, builds its folders, arguments and environment, spawns it and polls the socket
 * until a connection succeeds. Trouble on the way ends up as text in failure_, not as an
 * exception. The process id ties the methods together: -1 means there is no child to signal or
 * wait for, and the destructor and kill() both rely on that.
 */
#include "support/platform/PulseAudioTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace nuvek::test {

namespace {

// Tries the PATH folders in order and returns an empty path when none holds an executable of that
// name. An unset PATH falls back to two system folders.
std::filesystem::path findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon after it, so the end is capped at the string's size. With
        // "/usr/bin:/bin" (13 characters) the first round takes 0 to 8, the second 9 to 13, and
        // start becomes 14, which ends the loop.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A real connection is tried because a socket file can exist while nobody listens on it.
bool accepts(const std::filesystem::path& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and one byte is left over, so the path stays null-terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

PulseAudioTestServer::PulseAudioTestServer(bool withSink, std::filesystem::path socket)
    : socket_(std::move(socket)) {
    const auto executable = findOnPath("pulseaudio");
    if (executable.empty()) {
        failure_ = "pulseaudio is not installed (scripts/install-deps installs it)";
        return;
    }
    const auto root = folder_.path();
    for (const char* name : {"home", "run", "config", "state"}) {
        std::filesystem::create_directories(root / name);
        std::filesystem::permissions(root / name, std::filesystem::perms::owner_all);
    }
    if (socket_.empty()) socket_ = root / "run" / "native";
    const auto log = root / "server.log";
    std::vector<std::string> arguments{
        executable.string(),
        "--daemonize=no",
        "--exit-idle-time=-1",
        "-n",
        "--use-pid-file=no",
        "--log-target=file:" + log.string(),
        "--load=module-native-protocol-unix socket=" + socket_.string() + " auth-anonymous=1"};
    if (withSink) arguments.emplace_back("--load=module-null-sink");
    // This is the child's whole environment; nothing is inherited from the test process.
    std::vector<std::string> environment{
        "HOME=" + (root / "home").string(), "XDG_RUNTIME_DIR=" + (root / "run").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_STATE_HOME=" + (root / "state").string(), "PATH=/usr/bin:/bin"};
    // The arrays point into the strings above, so neither vector may change from here until the
    // spawn. The closing null marks the end of the array for posix_spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        ::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // After a failed spawn the id is not usable; -1 keeps the destructor from signalling some
        // other process.
        pid_ = -1;
        failure_ = "pulseaudio could not be started: " + std::string(std::strerror(spawned));
        return;
    }
    // A real process that needs its moment to listen: wait for the socket, a few seconds at
    // most.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!accepts(socket_)) {
        int status = 0;
        // A match means the child has ended and was reaped by this very call, so its id must be
        // forgotten: the system may give it to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::error_code error;
            failure_ = "pulseaudio ended at start";
            if (std::filesystem::exists(log, error)) failure_ += ": " + readTextFile(log);
            return;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            kill();
            failure_ = "pulseaudio did not listen within 10 s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks politely first, polls for up to three seconds, then falls back to kill(). The temporary
// folder is a member, so it is destroyed after this body, when the server is already gone.
PulseAudioTestServer::~PulseAudioTestServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Does nothing without a child, so it may be called twice or before the destructor. The blocking
// wait reaps the child and leaves no zombie.
void PulseAudioTestServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void isolatePulseAudioClients(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Without this setting libpulse may start a server of its own when it finds none.
    writeTextFile(folder / "client.conf", "autospawn = no\n");
    ::setenv("PULSE_CLIENTCONFIG", (folder / "client.conf").c_str(), 1);
    ::setenv("PULSE_COOKIE", (folder / "cookie").c_str(), 1);
}

}  // namespace nuvek::test
