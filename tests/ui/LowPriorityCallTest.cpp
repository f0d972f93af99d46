#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <memory>
#include <string>

#include "ui/LowPriorityCall.h"

namespace nuvek {
namespace {

// A low-priority call waits behind work queued after it, as the rows below the view wait behind
// the first frame's follow-ups; one whose receiver has gone never runs.
TEST(LowPriorityCall, RunsBehindLaterQueuedWorkAndGoesWithItsReceiver) {
    std::string order;
    QObject receiver;
    postLowPriorityCall(receiver, [&order] { order += "low "; });
    QMetaObject::invokeMethod(
        &receiver, [&order] { order += "normal "; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, "normal low ");

    auto gone = std::make_unique<QObject>();
    bool ran = false;
    postLowPriorityCall(*gone, [&ran] { ran = true; });
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    // The holder went with its receiver, the posted event with the holder.
    EXPECT_TRUE(receiver.children().isEmpty());
}

}  // namespace
}  // namespace nuvek
