#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace nuvek {

// The events log's file. Lines handed over from any thread wait here until a write appends all
// that are waiting with one write call. The file stays open between writes; before each write the
// path is compared with the open file, so a log moved away or deleted (with its folder) is started
// again at the path, as is a file grown past `sizeLimit` (checked before every line). Every
// failure only costs the lines.
//
// Two ways to write. writePending() after each add(), on a serial queue (one job per line: the
// first to run takes them all). Or a write loop run by a serial queue, which looks for waiting
// lines by itself, soon after lines came and less often while quiet; a line wakes it only when
// its next look is not soon and the line may wake it (a line on a hot path never does, and goes
// out with the next line that does or at the loop's next look).
class EventsLogFile {
  public:
    EventsLogFile(std::filesystem::path path, std::uintmax_t sizeLimit);
    ~EventsLogFile();
    EventsLogFile(const EventsLogFile&) = delete;
    EventsLogFile& operator=(const EventsLogFile&) = delete;

    struct WriteLoopTiming {
        std::chrono::milliseconds shortest;  // the wait after writing lines
        std::chrono::milliseconds longest;   // doubled from the shortest after each quiet look
        // A line that may wake the loop does so only when its wait is longer than this.
        std::chrono::milliseconds promptEnough;
    };

    // Any thread: the line waits for the next write; with `mayWake` a write loop waiting longer
    // than promptly is woken for it. True when no write loop runs: the caller that uses the loop
    // hands runWriteLoop() to its queue (the answer is true once per loop).
    [[nodiscard]] bool add(std::string line, bool mayWake = true);
    // Any thread (the log's serial queue): appends every waiting line; false when there was
    // none.
    bool writePending();

    // Writes what is waiting, then looks again after each wait, until stopWriteLoop(), or until
    // a quiet longest wait after which `keepGoing` says no. Run by one serial queue only.
    void runWriteLoop(const WriteLoopTiming& timing, const std::function<bool()>& keepGoing);
    // Any thread: the loop writes what is waiting and ends without waiting out its wait; a later
    // loop of this file writes once and ends.
    void stopWriteLoop();

  private:
    // Open at the path and not grown past the limit; false when it cannot be.
    [[nodiscard]] bool openForAppending();
    // The file now at the path (opened or created), with its size; false when there is none.
    [[nodiscard]] bool openAtPath();
    // Removes the file at the path and opens a new one there.
    [[nodiscard]] bool startAfresh();
    void closeFile();
    void write(const std::string& bytes);

    const std::filesystem::path path_;
    const std::uintmax_t sizeLimit_;

    std::mutex mutex_;  // guards pending_ and the loop's flags
    std::condition_variable loopWake_;
    std::vector<std::string> pending_;
    bool loopRunning_ = false;
    bool loopStopped_ = false;
    bool loopWaitsLong_ = false;  // the loop waits longer than promptly
    bool loopWoken_ = false;

    // One write at a time, even from a queue that runs its work on the calling threads.
    std::mutex writeMutex_;  // guards everything below
    // Taken over from pending_ (the two swap, so both keep their capacity).
    std::vector<std::string> writing_;
    std::string bytes_;
    int descriptor_ = -1;
    std::uintmax_t size_ = 0;  // of the open file, as far as this writer knows
};

}  // namespace nuvek
