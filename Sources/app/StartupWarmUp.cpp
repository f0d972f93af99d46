#include "app/StartupWarmUp.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "text/TextCollation.h"
#include "text/TextGraphemes.h"

namespace nuvek {

namespace {

// Starts as many of the pool's threads as it may run: each first task waits, briefly, for the
// others to start, so that none is handed two. Nothing waits for them. A pool already at work
// has its threads: it is left alone, so that no task of this waits behind its work or holds a
// thread from it.
void startPoolThreads() {
    struct Arrivals {
        std::mutex mutex;
        std::condition_variable all;
        int arrived = 0;
    };
    QThreadPool& pool = *QThreadPool::globalInstance();
    if (pool.activeThreadCount() != 0) return;
    const int count = pool.maxThreadCount();
    auto arrivals = std::make_shared<Arrivals>();
    for (int i = 0; i < count; ++i) {
        pool.start([arrivals, count] {
            std::unique_lock lock(arrivals->mutex);
            ++arrivals->arrived;
            arrivals->all.notify_all();
            arrivals->all.wait_for(lock, std::chrono::milliseconds(100),
                                   [&] { return arrivals->arrived >= count; });
        });
    }
}

}  // namespace

StartupWarmUp::StartupWarmUp()
    : fonts_([] {
          (void)QFontDatabase::families();
          (void)QImageReader::supportedImageFormats();
      }),
      textAndThreads_([] {
          startPoolThreads();
          (void)TextCollation::forSetting({});
          (void)TextGraphemes();
      }) {}

StartupWarmUp::~StartupWarmUp() {
    fonts_.join();
    textAndThreads_.join();
}

}  // namespace nuvek
