#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "platform/linux/RunLoopMainQueue.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/ManualMainQueue.h"

namespace nuvek {
namespace {

// Each round, a few threads post once each; the owner destroys the queue as soon as it has seen
// every post, and only then joins the posters. A poster still touching the queue after its work
// became visible may touch a destroyed queue: ThreadSanitizer reports that touch as unordered
// with the destruction even in a round where it came first in time.
constexpr int rounds = 50;
constexpr int posters = 4;

class PostingThreads {
  public:
    explicit PostingThreads(const std::function<void()>& post) {
        for (int i = 0; i < posters; ++i) threads_.emplace_back(post);
    }
    ~PostingThreads() {
        for (auto& thread : threads_) thread.join();
    }
    PostingThreads(const PostingThreads&) = delete;
    PostingThreads& operator=(const PostingThreads&) = delete;

  private:
    std::vector<std::thread> threads_;
};

TEST(QueueDestruction, ManualMainQueueMayGoOnceItsWorkWasSeen) {
    ManualClock clock;
    for (int round = 0; round < rounds; ++round) {
        auto queue = std::make_unique<ManualMainQueue>(clock);
        ManualMainQueue* target = queue.get();
        PostingThreads threads([target] { target->async([] {}); });
        for (std::size_t ran = 0; ran < posters;) {
            ASSERT_TRUE(queue->waitForReadyWork(std::chrono::seconds(30)));
            ran += queue->runReady();
        }
        queue.reset();
    }
}

TEST(QueueDestruction, RunLoopMainQueueMayGoOnceItsLoopReturns) {
    SystemClock clock;
    for (int round = 0; round < rounds; ++round) {
        auto queue = std::make_unique<RunLoopMainQueue>(clock);
        RunLoopMainQueue* target = queue.get();
        std::atomic<int> ran = 0;
        PostingThreads threads([target, &ran] {
            target->async([&ran] {
                ran.fetch_add(1);
                ran.notify_all();
            });
        });
        // Quitting from another thread: the loop may return, and the queue go, at once.
        std::thread quitter([target, &ran] {
            for (int seen = ran.load(); seen < posters; seen = ran.load()) ran.wait(seen);
            target->quit();
        });
        queue->run();
        queue.reset();
        quitter.join();
        EXPECT_EQ(ran.load(), posters);
    }
}

TEST(QueueDestruction, ThreadSerialQueueMayGoOnceItsWorkRan) {
    for (int round = 0; round < rounds; ++round) {
        auto queue = std::make_unique<ThreadSerialQueue>("cn.vorn.nuvek.hotkeys.test");
        ThreadSerialQueue* target = queue.get();
        std::latch allRan(posters);
        PostingThreads threads(
            [target, &allRan] { target->async([&allRan] { allRan.count_down(); }); });
        allRan.wait();
        queue.reset();
    }
}

}  // namespace
}  // namespace nuvek
