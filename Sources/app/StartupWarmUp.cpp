#include "app/StartupWarmUp.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "text/TextCollation.h"
#include "text/TextGraphemes.h"

namespace nuvek {

namespace {

// Qt's global pool takes the raster engine's larger fills and the launcher's icon loads. Two
// threads serve both: a fill spread over more waits for as many wake-ups, which cost more than the
// work on a virtual machine, and each thread is one more made, and scheduled, beside the first
// frame (eight of them cost the start-up about 5 ms).
constexpr int poolThreads = 2;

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
    pool.setMaxThreadCount(std::min(pool.maxThreadCount(), poolThreads));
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

// A reader told a format the plugins might also read asks each of them first, loading them all, as
// the first icon the main window loads from a file does (the menu bar's extension arrow).
void loadImageFormatPlugins() {
    QByteArray bytes;
    QBuffer written(&bytes);
    written.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_ARGB32_Premultiplied).save(&written, "png");
    QBuffer read(&bytes);
    read.open(QIODevice::ReadOnly);
    QImageReader reader(&read, "png");
    (void)reader.read();
}

void warmFonts() {
    (void)QFontDatabase::families();
}

void warmTextAndThreads() {
    startPoolThreads();
    loadImageFormatPlugins();
    (void)TextCollation::forSetting({});
    (void)TextGraphemes();
}

}  // namespace

StartupWarmUp::StartupWarmUp() : fonts_(warmFonts), textAndThreads_(warmTextAndThreads) {}

StartupWarmUp::~StartupWarmUp() {
    fonts_.join();
    textAndThreads_.join();
}

}  // namespace nuvek
