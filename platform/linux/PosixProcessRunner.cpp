#include "platform/linux/PosixProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileIO.h"
#include "platform/posix/FileDescriptor.h"

extern char** environ;

namespace nuvek {

namespace {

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
    for (const auto& [name, value] : extra) {
        std::string entry = name;
        entry += '=';
        entry += value;
        result.push_back(std::move(entry));
    }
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
        posix_spawn_file_actions_adddup2(actions.get(), outputWrite.get(), STDOUT_FILENO);
        if (request.errorIntoOutput) {
            // One pipe for both: the order of the lines is the order they were written.
            posix_spawn_file_actions_adddup2(actions.get(), outputWrite.get(), STDERR_FILENO);
        } else {
            if (::pipe2(err, O_CLOEXEC) != 0) return startError(request.executable, errno);
            spawned.error = FileDescriptor(err[0]);
            errorWrite = FileDescriptor(err[1]);
            posix_spawn_file_actions_adddup2(actions.get(), errorWrite.get(), STDERR_FILENO);
        }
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
    const int result = searchPath
                           ? ::posix_spawnp(&spawned.pid, request.executable.c_str(), actions.get(),
                                            attributes.get(), argv.data(), envp.data())
                           : ::posix_spawn(&spawned.pid, request.executable.c_str(), actions.get(),
                                           attributes.get(), argv.data(), envp.data());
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

// Reaps a child nobody waits for any more, so it never lingers as a zombie while we run. The
// thread touches nothing but the process id, so it may outlive everything else.
void reapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// A descriptor that becomes readable when the (not yet reaped) child ends; none where the
// kernel has no process descriptors.
FileDescriptor exitDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
    (void)pid;
    return FileDescriptor();
#endif
}

// How long to sleep in poll: until the next step of a time limit, else until something wakes
// us. Without an exit descriptor the child's end is noticed by looking every 50 ms.
int pollTimeout(std::optional<SteadyTime> nextStep, bool exitWakes) {
    int timeout = exitWakes ? -1 : 50;
    if (nextStep) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *nextStep - std::chrono::steady_clock::now());
        const int untilStep = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
        timeout = timeout < 0 ? untilStep : std::min(timeout, untilStep);
    }
    return timeout;
}

// Reads both streams until the child has ended. A grandchild that keeps a stream open must not
// keep us waiting once the child itself is gone, so the child's end is watched as well. When
// `stopFd` (-1: none) becomes readable we let go of the child, still running, and return
// nothing.
std::optional<ProcessResult> collect(Spawned spawned, std::optional<SteadyTime> deadline,
                                     bool keepOutput, int stopFd) {
    ProcessResult result;
    ::fcntl(spawned.output.get(), F_SETFL, O_NONBLOCK);
    if (spawned.error.get() >= 0) ::fcntl(spawned.error.get(), F_SETFL, O_NONBLOCK);
    const FileDescriptor exited = exitDescriptor(spawned.pid);
    bool outputOpen = true, errorOpen = spawned.error.get() >= 0;
    int status = 0;
    std::optional<SteadyTime> killAt;

    for (;;) {
        pollfd fds[4] = {{outputOpen ? spawned.output.get() : -1, POLLIN, 0},
                         {errorOpen ? spawned.error.get() : -1, POLLIN, 0},
                         {exited.get(), POLLIN, 0},
                         {stopFd, POLLIN, 0}};
        const auto nextStep = killAt ? killAt : (result.timedOut ? std::nullopt : deadline);
        ::poll(fds, 4, pollTimeout(nextStep, exited.get() >= 0));
        if (fds[3].revents != 0) {
            reapInBackground(spawned.pid);
            return std::nullopt;
        }
        if (outputOpen)
            readAvailable(spawned.output.get(), result.standardOutput, outputOpen, keepOutput);
        if (errorOpen)
            readAvailable(spawned.error.get(), result.standardError, errorOpen, keepOutput);
        const pid_t waited = ::waitpid(spawned.pid, &status, WNOHANG);
        if (waited == spawned.pid) {
            // What the child wrote before it ended is still in the pipes.
            if (outputOpen)
                readAvailable(spawned.output.get(), result.standardOutput, outputOpen, keepOutput);
            if (errorOpen)
                readAvailable(spawned.error.get(), result.standardError, errorOpen, keepOutput);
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

// Joins a watcher, or lets it finish on its own when it is the calling thread (the runner is
// being destroyed from inside its exit handler).
void joinWatcher(std::thread& thread) {
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
}

}  // namespace

struct PosixProcessRunner::Watchers {
    FileDescriptor stopRead;
    FileDescriptor stopWrite;  // closed when the runner goes: every watcher lets go of its child
    int stopError = 0;         // why the stop pipe could not be made
    std::mutex mutex;          // guards running and ended
    std::map<std::thread::id, std::thread> running;
    std::vector<std::thread> ended;  // done with their child and handler, not yet joined

    // The watcher's last step: it has nothing left to do but return.
    void finish(std::thread::id id) {
        std::lock_guard lock(mutex);
        if (auto node = running.extract(id)) ended.push_back(std::move(node.mapped()));
    }

    std::vector<std::thread> takeEnded() {
        std::lock_guard lock(mutex);
        return std::exchange(ended, {});
    }
};

PosixProcessRunner::PosixProcessRunner() : watchers_(std::make_shared<Watchers>()) {
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        watchers_->stopError = errno;
        return;
    }
    watchers_->stopRead = FileDescriptor(stop[0]);
    watchers_->stopWrite = FileDescriptor(stop[1]);
}

PosixProcessRunner::~PosixProcessRunner() {
    std::map<std::thread::id, std::thread> running;
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(watchers_->mutex);
        watchers_->stopWrite.reset();
        running.swap(watchers_->running);
        ended.swap(watchers_->ended);
    }
    for (auto& [id, thread] : running) joinWatcher(thread);
    for (auto& thread : ended) joinWatcher(thread);
}

Expected<pid_t> PosixProcessRunner::start(const ProcessRequest& request, ExitHandler onExit) {
    // Without its stop pipe a watcher could not be told to let go, and our destruction would
    // wait for a child that may never end.
    if (watchers_->stopError != 0) return startError(request.executable, watchers_->stopError);
    for (auto& thread : watchers_->takeEnded()) thread.join();
    auto spawned = spawn(request, true, false);
    if (!spawned) return spawned.error();
    const pid_t pid = spawned->pid;
    std::lock_guard lock(watchers_->mutex);
    std::thread watcher([watchers = watchers_, spawned = std::move(spawned).value(),
                         onExit = std::move(onExit), keep = !request.discardOutput]() mutable {
        auto result = collect(std::move(spawned), std::nullopt, keep, watchers->stopRead.get());
        if (result) onExit(std::move(*result));
        watchers->finish(std::this_thread::get_id());
    });
    watchers_->running.emplace(watcher.get_id(), std::move(watcher));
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
    // Without a stop descriptor collection always ends with the child.
    return *collect(std::move(spawned).value(), deadline, !request.discardOutput, -1);
}

Expected<pid_t> PosixProcessRunner::startDetached(const ProcessRequest& request) {
    auto spawned = spawn(request, false, true);
    if (!spawned) return spawned.error();
    reapInBackground(spawned->pid);
    return spawned->pid;
}

}  // namespace nuvek
