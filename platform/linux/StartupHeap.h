#pragma once

#include <cstddef>
#include <mutex>
#include <thread>

namespace nuvek {

// Memory for the start-up, written ahead on a thread of its own.
//
// The first frame of the main window writes megabytes of memory the process has never used: the
// window's backing store, its widgets, their text and drawing caches. On a virtual machine the
// first write to a page costs tens of microseconds, far more than the write itself, and the main
// thread would pay it page by page in the middle of that frame. A StartupHeap takes two blocks
// from the allocator when the process starts and writes a byte of every page of them beside the
// main thread, the early block first. The early block goes back to the allocator before the window
// is built, for its widgets; the late one only once the window is shown, so that the first
// frame's large blocks (its backing store, its images) find pages already written rather than
// those the window's widgets took first. Large blocks are served from the heap from the start:
// where glibc's own threshold would move to once such a block had been freed, and where a
// window's backing store, made again at every resize, is reused instead of mapped afresh.
class StartupHeap {
  public:
    StartupHeap(std::size_t earlyBytes, std::size_t lateBytes);
    // Releases what release*() has not.
    ~StartupHeap();
    StartupHeap(const StartupHeap&) = delete;
    StartupHeap& operator=(const StartupHeap&) = delete;

    // Give a block back to the allocator, written as far as the writer got: the pages after are
    // written later by whoever uses them, as without it. The allocator hands a freed block out
    // from its start, where the writing began. Each block goes once; the writer never touches it
    // again.
    void releaseEarly();
    void releaseLate();
    // The start-up is over: the free memory it left on the heap goes back to the system.
    static void settle();

  private:
    struct Block {
        char* start = nullptr;
        std::size_t bytes = 0;
    };
    void write(Block& block, std::size_t page);
    void release(Block& block);

    std::mutex mutex_;  // guards both blocks: the writer writes a page only while it holds it
    Block early_;
    Block late_;
    std::thread writer_;  // ends once both blocks are released
};

}  // namespace nuvek
