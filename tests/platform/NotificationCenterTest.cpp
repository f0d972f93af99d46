/*
 * Checks notifications within the process: a post reaches the observers of its name with typed
 * values, and a token ends the delivery to its observer, even in the middle of a post or after the
 * center is gone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/linux/LocalNotificationCenter.h"

namespace nuvek {
namespace {

TEST(LocalNotificationCenter, DeliversTypedUserInfoToObserversOfThatNameOnly) {
    LocalNotificationCenter center;
    std::vector<Notification> seen;
    auto token = center.addObserver("cn.vorn.nuvek.hotkeys.showVolumeFeedback",
                                    [&](const Notification& n) { seen.push_back(n); });
    center.post("cn.vorn.nuvek.hotkeys.showWindow");
    center.post("cn.vorn.nuvek.hotkeys.showVolumeFeedback",
                {{"volume", 0.5}, {"source", std::string("wheel")}, {"muted", false}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::get<double>(seen[0].userInfo.at("volume")), 0.5);
    EXPECT_EQ(std::get<std::string>(seen[0].userInfo.at("source")), "wheel");
    EXPECT_FALSE(std::get<bool>(seen[0].userInfo.at("muted")));
}

TEST(LocalNotificationCenter, RemovedTokensStopDeliveryEvenDuringAPost) {
    LocalNotificationCenter center;
    int first = 0, second = 0;
    // Declared first so that the observer below can capture it; it is assigned before the first
    // post.
    ObserverToken secondToken;
    auto firstToken = center.addObserver("n", [&](const Notification&) {
        ++first;
        // Runs while the post is under way, so the second observer must be skipped though it was
        // registered when the post began. The second post repeats the removal, which has no
        // further effect.
        secondToken.remove();
    });
    secondToken = center.addObserver("n", [&](const Notification&) { ++second; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    firstToken.remove();
    center.post("n");
    EXPECT_EQ(first, 2);
}

TEST(LocalNotificationCenter, TokenMayOutliveTheCentre) {
    ObserverToken token;
    {
        LocalNotificationCenter center;
        token = center.addObserver("n", [](const Notification&) {});
    }
    // With the center destroyed there is nothing left to unregister, and the token simply becomes
    // inactive.
    token.remove();
    EXPECT_FALSE(token.isActive());
}

}  // namespace
}  // namespace nuvek
