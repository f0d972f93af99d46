#include "platform/linux/PosixProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/FileIO.h"

extern char** environ;

namespace nuvek {

namespace {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

struct Spawned {
    pid_t pid = -1;
    FileDescriptor output;
    FileDescriptor error;
};

Error startError(const std::string& executable, int errorNumber) {
    return Error{"无法启动“" + executable + "”：" + describeSystemError(errorNumber), errorNumber};
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos && extra.count(text.substr(0, equals))) continue;
        result.push_back(text);
    }
    for (const auto& [name, value] : extra) result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

Expected<Spawned> spawn(const ProcessRequest& request, bool capture, bool detached) {
    Spawned spawned;
    SpawnActions actions;
    SpawnAttributes attributes;
    FileDescriptor outputWrite, errorWrite;

    if (capture) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return startError(request.executable, errno);
        spawned.output = FileDescriptor(out[0]);
        outputWrite = FileDescriptor(out[1]);
        if (::pipe2(err, O_CLOEXEC) != 0) return startError(request.executable, errno);
        spawned.error = FileDescriptor(err[0]);
        errorWrite = FileDescriptor(err[1]);
        posix_spawn_file_actions_adddup2(actions.get(), outputWrite.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(actions.get(), errorWrite.get(), STDERR_FILENO);
    }
    if (detached) {
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
    }
    if (request.workingDirectory) {
        posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory->c_str());
    }

    std::vector<std::string> argumentTexts{request.executable};
    argumentTexts.insert(argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> environmentTexts = environmentWith(request.extraEnvironment);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);

    const bool searchPath = request.executable.find('/') == std::string::npos;
    const int result = searchPath ? ::posix_spawnp(&spawned.pid, request.executable.c_str(),
                                                   actions.get(), attributes.get(), argv.data(),
                                                   envp.data())
                                  : ::posix_spawn(&spawned.pid, request.executable.c_str(),
                                                  actions.get(), attributes.get(), argv.data(),
                                                  envp.data());
    if (result != 0) return startError(request.executable, result);
    return spawned;
}

using SteadyTime = std::chrono::steady_clock::time_point;

void readAvailable(int fd, std::string& into, bool& open, bool keep) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            if (keep) into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) open = false;
        if (got < 0 && errno == EINTR) continue;
        return;  // end of stream, or nothing more for now
    }
}

void fillStatus(int status, ProcessResult& result) {
    if (WIFSIGNALED(status)) {
        result.endedBySignal = true;
        result.terminationStatus = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        result.terminationStatus = WEXITSTATUS(status);
    }
}

// Reads both streams until the child has ended. A grandchild that keeps a stream open must not
// keep us waiting once the child itself is gone, so the child is polled as well.
ProcessResult collect(Spawned spawned, std::optional<SteadyTime> deadline, bool keepOutput) {
    ProcessResult result;
    ::fcntl(spawned.output.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(spawned.error.get(), F_SETFL, O_NONBLOCK);
    bool outputOpen = true, errorOpen = true;
    bool reaped = false;
    int status = 0;
    std::optional<SteadyTime> killAt;

    while (!reaped) {
        pollfd fds[2] = {{spawned.output.get(), POLLIN, 0}, {spawned.error.get(), POLLIN, 0}};
        if (!outputOpen) fds[0].fd = -1;
        if (!errorOpen) fds[1].fd = -1;
        if (outputOpen || errorOpen) {
            ::poll(fds, 2, 50);
            if (outputOpen) readAvailable(spawned.output.get(), result.standardOutput, outputOpen, keepOutput);
            if (errorOpen) readAvailable(spawned.error.get(), result.standardError, errorOpen, keepOutput);
        }
        const bool streamsDone = !outputOpen && !errorOpen;
        const pid_t waited = ::waitpid(spawned.pid, &status, streamsDone ? 0 : WNOHANG);
        if (waited == spawned.pid) {
            reaped = true;
            // What the child wrote before it ended is still in the pipes.
            if (outputOpen) readAvailable(spawned.output.get(), result.standardOutput, outputOpen, keepOutput);
            if (errorOpen) readAvailable(spawned.error.get(), result.standardError, errorOpen, keepOutput);
            break;
        }
        if (waited < 0 && errno != EINTR) break;
        const auto now = std::chrono::steady_clock::now();
        if (deadline && now >= *deadline && !result.timedOut) {
            result.timedOut = true;
            ::kill(spawned.pid, SIGTERM);
            killAt = now + std::chrono::seconds(1);
        }
        if (killAt && now >= *killAt) {
            ::kill(spawned.pid, SIGKILL);
            killAt.reset();
        }
    }
    fillStatus(status, result);
    return result;
}

}  // namespace

Expected<pid_t> PosixProcessRunner::start(const ProcessRequest& request, ExitHandler onExit) {
    auto spawned = spawn(request, true, false);
    if (!spawned) return spawned.error();
    const pid_t pid = spawned->pid;
    // The reader owns the child's streams; it ends with the child, so it is not joined.
    std::thread([spawned = std::move(spawned).value(), onExit = std::move(onExit),
                 keep = !request.discardOutput]() mutable {
        onExit(collect(std::move(spawned), std::nullopt, keep));
    }).detach();
    return pid;
}

Expected<ProcessResult> PosixProcessRunner::run(const ProcessRequest& request,
                                                std::optional<double> timeLimitSeconds) {
    auto spawned = spawn(request, true, false);
    if (!spawned) return spawned.error();
    std::optional<SteadyTime> deadline;
    if (timeLimitSeconds) {
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(*timeLimitSeconds));
    }
    return collect(std::move(spawned).value(), deadline, !request.discardOutput);
}

Expected<pid_t> PosixProcessRunner::startDetached(const ProcessRequest& request) {
    auto spawned = spawn(request, false, true);
    if (!spawned) return spawned.error();
    const pid_t pid = spawned->pid;
    // Reap it in the background so it never lingers as a zombie while we run.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace nuvek
