/*
 * Checks the order and number of change signals: a listener runs before the new value is stored,
 * equal assignments count too, and a whole mutation gives one signal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Published.h"

namespace nuvek {
namespace {

TEST(Published, EveryAssignmentEmitsBeforeStoringEvenAnEqualValue) {
    WillChangeSignal signal;
    Published<std::string> status(signal, "就绪");
    std::vector<std::string> seenBeforeChange;
    auto subscription = signal.subscribe([&] { seenBeforeChange.push_back(status.get()); });

    status = "后台快捷键已启用。";
    status = "后台快捷键已启用。";
    // The second entry is the value from the first assignment, seen just before the equal one
    // replaced it.
    EXPECT_EQ(seenBeforeChange, (std::vector<std::string>{"就绪", "后台快捷键已启用。"}));
    EXPECT_EQ(status.get(), "后台快捷键已启用。");
}

TEST(Published, MutateEmitsOnceAndEndedSubscriptionsHearNothing) {
    WillChangeSignal signal;
    Published<std::vector<int>> items(signal);
    int heard = 0;
    {
        auto subscription = signal.subscribe([&] { ++heard; });
        items.mutate([](std::vector<int>& v) {
            v.push_back(1);
            v.push_back(2);
        });
    }
    // Emits a second time, but the subscription ended with its block, so heard stays at 1.
    items = std::vector<int>{};
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(signal.emitCount(), 2u);
}

}  // namespace
}  // namespace nuvek
