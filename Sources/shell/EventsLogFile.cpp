#include "shell/EventsLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace nuvek {

namespace {
constexpr std::size_t kKeptBufferBytes = 64 * 1024;
}  // namespace

EventsLogFile::EventsLogFile(std::filesystem::path path, std::uintmax_t sizeLimit)
    : path_(std::move(path)), sizeLimit_(sizeLimit) {}

EventsLogFile::~EventsLogFile() {
    closeFile();
}

bool EventsLogFile::add(std::string line, bool mayWake) {
    bool startLoop = false;
    bool wakeLoop = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(line));
        startLoop = !std::exchange(loopRunning_, true);
        wakeLoop = mayWake && loopWaitsLong_ && !std::exchange(loopWoken_, true);
    }
    if (wakeLoop) loopWake_.notify_one();
    return startLoop;
}

bool EventsLogFile::writePending() {
    std::lock_guard writing(writeMutex_);
    {
        std::lock_guard lock(mutex_);
        writing_.swap(pending_);
    }
    if (writing_.empty()) return false;
    bool open = openForAppending();
    bytes_.clear();
    for (const std::string& line : writing_) {
        // A file larger than the limit is started afresh before the next line, as when every
        // line was written on its own.
        if (open && size_ + bytes_.size() > sizeLimit_) {
            write(bytes_);
            bytes_.clear();
            open = startAfresh();
        }
        bytes_ += line;
    }
    if (open) write(bytes_);
    writing_.clear();
    // The buffer of a large burst is not kept for the rest of the run.
    if (bytes_.capacity() > kKeptBufferBytes) std::string().swap(bytes_);
    return true;
}

void EventsLogFile::runWriteLoop(const WriteLoopTiming& timing,
                                 const std::function<bool()>& keepGoing) {
    std::chrono::milliseconds wait = timing.shortest;
    for (;;) {
        // Lines come in bursts (a press, the start): soon after some, look again soon.
        wait = writePending() ? timing.shortest : std::min(wait * 2, timing.longest);
        {
            std::unique_lock lock(mutex_);
            // Lines that came while writing found no waiting loop to wake: they go at once.
            if (pending_.empty()) {
                loopWaitsLong_ = wait > timing.promptEnough;
                loopWake_.wait_for(lock, wait, [this] { return loopStopped_ || loopWoken_; });
                loopWaitsLong_ = false;
                loopWoken_ = false;
            }
            if (!pending_.empty()) continue;
            if (loopStopped_) {
                loopRunning_ = false;
                return;
            }
        }
        // Quiet for the longest wait: the loop ends once the log is off (asked without the lock).
        if (wait < timing.longest || keepGoing()) continue;
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            loopRunning_ = false;
            return;
        }
    }
}

void EventsLogFile::stopWriteLoop() {
    {
        std::lock_guard lock(mutex_);
        loopStopped_ = true;
    }
    loopWake_.notify_all();
}

bool EventsLogFile::openForAppending() {
    if (!openAtPath()) return false;
    return size_ <= sizeLimit_ || startAfresh();
}

bool EventsLogFile::openAtPath() {
    struct stat opened {};
    if (descriptor_ >= 0) {
        // Still the file at the path? It may have been moved, deleted or replaced meanwhile.
        struct stat atPath {};
        const bool same = ::fstat(descriptor_, &opened) == 0 &&
                          ::stat(path_.c_str(), &atPath) == 0 && opened.st_dev == atPath.st_dev &&
                          opened.st_ino == atPath.st_ino;
        if (!same) closeFile();
    }
    if (descriptor_ < 0) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor_ < 0) return false;
        if (::fstat(descriptor_, &opened) != 0) {
            closeFile();
            return false;
        }
    }
    // Another writer may have appended too: the file's own size counts.
    size_ = static_cast<std::uintmax_t>(opened.st_size);
    return true;
}

bool EventsLogFile::startAfresh() {
    ::unlink(path_.c_str());
    closeFile();
    return openAtPath();
}

void EventsLogFile::closeFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    size_ = 0;
}

void EventsLogFile::write(const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) break;  // the rest is lost, like a line that could not be written
        written += static_cast<std::size_t>(result);
    }
    size_ += written;
}

}  // namespace nuvek
