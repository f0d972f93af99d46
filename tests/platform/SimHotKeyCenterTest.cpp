#include "platform/sim/SimHotKeyCenter.h"

#include <gtest/gtest.h>

#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"

namespace nuvek {
namespace {

// The program presses through this registry for a whole session: what it keeps must not grow
// with the presses, while the latest answers stay readable in order.
TEST(SimHotKeyCenter, KeepsRegistrationsAndOnlyTheLatestHandlerAnswers) {
    ManualClock clock;
    ManualMainQueue queue{clock};
    SimHotKeyCenter center{queue};
    constexpr std::uint32_t command = 0x100;
    HotKeyCenter::Status next = 0;
    (void)center.installHandler([&next](const HotKeyCenter::Event&) { return next++; });
    const auto registration = center.registerHotKey(14, command, {1, 1});
    ASSERT_TRUE(registration.ref);

    const auto pressTimes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(center.press(14, command));
            queue.runReady();
        }
    };
    pressTimes(3);
    EXPECT_EQ(center.handlerResults(), (std::vector<HotKeyCenter::Status>{0, 1, 2}));

    pressTimes(997);
    const auto results = center.handlerResults();
    ASSERT_EQ(results.size(), SimHotKeyCenter::handlerResultsKept);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], static_cast<HotKeyCenter::Status>(1000 - results.size() + i));
    }
    EXPECT_EQ(center.registrations().size(), 1u);

    EXPECT_EQ(center.unregisterHotKey(*registration.ref), HotKeyCenter::noErr);
    EXPECT_TRUE(center.registrations().empty());
}

}  // namespace
}  // namespace nuvek
