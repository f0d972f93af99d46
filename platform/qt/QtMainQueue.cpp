#include "platform/qt/QtMainQueue.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace nuvek {

namespace {

int milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 2147483647.0));
}

}  // namespace

QtMainQueue::QtMainQueue() : context_(std::make_unique<QObject>()) {}

QtMainQueue::~QtMainQueue() = default;

bool QtMainQueue::isMainThread() const {
    return QThread::currentThread() == context_->thread();
}

void QtMainQueue::onMain(std::function<void()> arm) {
    if (isMainThread()) {
        arm();
    } else {
        QMetaObject::invokeMethod(context_.get(), std::move(arm), Qt::QueuedConnection);
    }
}

void QtMainQueue::async(Work work) {
    // Even on the main thread the work waits for the next turn of the loop, as queued work does.
    QMetaObject::invokeMethod(context_.get(), std::move(work), Qt::QueuedConnection);
}

WorkItemRef QtMainQueue::after(double delaySeconds, Work work) {
    auto item = std::make_shared<WorkItem>();
    const int delay = milliseconds(delaySeconds);
    QObject* context = context_.get();
    onMain([context, delay, item, work = std::move(work)] {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, [item, work] {
            if (!item->isCancelled()) work();
        });
    });
    return item;
}

WorkItemRef QtMainQueue::every(double intervalSeconds, Work work) {
    auto item = std::make_shared<WorkItem>();
    const int interval = std::max(1, milliseconds(intervalSeconds));
    // Ticks a second or more apart (status figures, permission polls) may drift by Qt's few per
    // cent, so that it wakes the process once for several of them; shorter intervals are
    // animations and retries, which keep their exact pace.
    const Qt::TimerType type =
        intervalSeconds >= coarseFromSeconds ? Qt::CoarseTimer : Qt::PreciseTimer;
    QObject* context = context_.get();
    onMain([context, interval, type, item, work = std::move(work)] {
        if (item->isCancelled()) return;
        auto* timer = new QTimer(context);  // owned by the context; deleted once cancelled
        timer->setTimerType(type);
        timer->setInterval(interval);
        QObject::connect(timer, &QTimer::timeout, context, [timer, item, work] {
            if (!item->isCancelled()) work();
            if (item->isCancelled()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    });
    return item;
}

}  // namespace nuvek
