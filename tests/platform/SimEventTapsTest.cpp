#include <gtest/gtest.h>

#include "platform/sim/SimEventTaps.h"

namespace nuvek {
namespace {

// The program runs on the simulated taps for a whole session: re-registering hot keys makes a
// new tap each time, so without history nothing may pile up.
TEST(SimEventTaps, WithoutHistoryOnlyLiveTapsAndNoEventsAreKept) {
    SimEventTaps taps(/*keepHistory=*/false);
    for (int i = 0; i < 100; ++i) {
        auto tap = taps.createTap(EventTap::Location::session, EventTap::Placement::headInsert,
                                  EventTap::Options::listenOnly, eventMaskBit(EventType::keyDown),
                                  [](InputEvent&) { return EventTap::Decision::pass; });
        tap->invalidate();
    }
    taps.post(InputEvent{});
    EXPECT_LE(taps.taps().size(), 1u);
    EXPECT_TRUE(taps.delivered().empty());
}

}  // namespace
}  // namespace nuvek
