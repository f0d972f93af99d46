/*
 * Checks the records that decide whether a delayed activation step may still act: tokens that own
 * a key, the work scheduled under them, and recently hidden applications. A test issues a token
 * for a key, schedules work with it, then replaces, cancels or completes the owner and moves the
 * simulated clock on to see what still runs. shouldActivateRunningApp() gives the verdict for a
 * token, and the logged events give the reason for each cancellation.
 */
#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

class AppActivationBookkeepingTest : public ActivationFixture {};

TEST_F(AppActivationBookkeepingTest, NewTokenSupersedesTheKeysStepsOnly) {
    AppModel& m = makeActivationModel();
    // Token values come from one counter shared by the keys: 1 for a, 2 for b, and 3 when a is
    // issued again below. The request without a key in between gets no token and uses up no
    // number.
    const auto a = m.issueAppActivationToken(std::string("bundle:com.example.a"));
    const auto b = m.issueAppActivationToken(std::string("bundle:com.example.b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 1u);
    EXPECT_EQ(b->value, 2u);
    EXPECT_FALSE(m.issueAppActivationToken(std::nullopt));

    int ranA = 0;
    int ranB = 0;
    // Three steps wait under one owner, and none replaces another. The cancellation below
    // therefore counts 3.
    for (double delay : {0.1, 0.2, 0.3}) {
        m.scheduleAppActivationWorkItem(a, std::nullopt, std::nullopt, delay, "fast_retry",
                                        [&] { ++ranA; });
    }
    m.scheduleAppActivationWorkItem(b, std::nullopt, std::nullopt, 0.1, "fast_retry",
                                    [&] { ++ranB; });

    // Issuing a token for a key that already has one cancels the steps of the old owner in the
    // same call, before the clock moves.
    const auto a2 = m.issueAppActivationToken(std::string("bundle:com.example.a"));
    EXPECT_EQ(a2->value, 3u);
    const auto cancelled = events("app_foreground_repair_owner_cancelled");
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].fields.at("count"), "3");
    EXPECT_EQ(cancelled[0].fields.at("reason"), "new_owner_same_key");
    EXPECT_EQ(cancelled[0].fields.at("key"), "bundle:com.example.a");

    // Goes past every delay above, so a step of a that had survived would have run by now. The
    // step of b is untouched.
    time.advance(1);
    EXPECT_EQ(ranA, 0);
    EXPECT_EQ(ranB, 1);
    const auto app = addApp("com.example.b", "B");
    // The same application is asked about twice, so the difference comes from the token: b is
    // still current, while a was superseded by a2.
    EXPECT_TRUE(m.shouldActivateRunningApp(app, b));
    EXPECT_FALSE(m.shouldActivateRunningApp(app, a));
}

TEST_F(AppActivationBookkeepingTest, StaleCancellationDropsEveryOtherKey) {
    AppModel& m = makeActivationModel();
    const auto a = m.issueAppActivationToken(std::string("bundle:com.example.a"));
    const auto b = m.issueAppActivationToken(std::string("pid:42"));
    const auto app = addApp("com.example.a", "A");

    // Drops "pid:42", the one key other than the kept one, hence a count of 1. The second call
    // finds nothing to drop and must not log, which is why one event is expected after two calls.
    m.cancelStaleAppActivations(std::string("bundle:com.example.a"));
    m.cancelStaleAppActivations(std::string("bundle:com.example.a"));  // only the kept key left
    auto stale = events("app_activation_stale_cancelled");
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0].fields.at("count"), "1");
    EXPECT_EQ(stale[0].fields.at("keeping"), "bundle:com.example.a");
    EXPECT_TRUE(m.shouldActivateRunningApp(app, a));
    EXPECT_FALSE(m.shouldActivateRunningApp(app, b));

    // With no key to keep, the remaining owner goes too, and this gives the second event.
    m.cancelStaleAppActivations(std::nullopt);
    EXPECT_FALSE(m.shouldActivateRunningApp(app, a));
    EXPECT_EQ(count("app_activation_stale_cancelled"), 2u);
}

TEST_F(AppActivationBookkeepingTest, CompletingWithoutTokenIsSilentUserCancelAlwaysLogs) {
    AppModel& m = makeActivationModel();
    const auto app = addApp("com.example.a", "A");
    // No token was issued for the application yet. Completing then logs nothing, but a
    // cancellation by the user is recorded even so, with "none" in place of the token.
    m.completeAppForegroundRepairOwner(app, "satisfied");
    m.cancelAppForegroundRepair(app, "post_commit_user_interaction");
    EXPECT_EQ(count("app_foreground_repair_owner_completed"), 0u);
    auto cancelled = events("app_foreground_repair_cancelled_user_interaction");
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].fields.at("token"), "none");
    EXPECT_EQ(cancelled[0].fields.at("reason"), "post_commit_user_interaction");

    const auto token = m.issueAppActivationToken(AppModel::activationKey(app));
    int ran = 0;
    m.scheduleAppActivationWorkItem(token, std::nullopt, std::nullopt, 0.1, "fast_retry",
                                    [&] { ++ran; });
    // Completing the owner also cancels its waiting step, so nothing runs when the clock passes
    // 0.1 s. It leaves two events: the completion with the token's value, and a cancellation whose
    // reason is "owner_completed".
    m.completeAppForegroundRepairOwner(app, "satisfied");
    time.advance(1);
    EXPECT_EQ(ran, 0);
    const auto completed = events("app_foreground_repair_owner_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].fields.at("token"), std::to_string(token->value));
    EXPECT_EQ(events("app_foreground_repair_owner_cancelled").back().fields.at("reason"),
              "owner_completed");
}

TEST_F(AppActivationBookkeepingTest, WorkWithoutTokenRunsUnderItsFallbackKey) {
    AppModel& m = makeActivationModel();
    int ran = 0;
    // Without a token the step is filed under the fallback key, and there is no owner that could
    // be superseded.
    m.scheduleAppActivationWorkItem(std::nullopt, std::string("bundle:com.example.a"), std::nullopt,
                                    0.2, "cold_launch_reinforce", [&] { ++ran; });
    // Stale cancellation touches keys with a token only.
    m.cancelStaleAppActivations(std::nullopt);
    // Lands exactly on the delay, at which the step is already due. The empty queue afterwards
    // shows that it left nothing behind.
    time.advance(0.2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(AppActivationBookkeepingTest, RecentlyHiddenEndsExactlyAtItsDeadline) {
    AppModel& m = makeActivationModel();
    const auto app = addApp("com.example.a", "A", true);
    // The application is in front, so toggling hides it. The clock does not move by itself, so the
    // time read next is the moment of hiding.
    m.toggleRunningApp(app, OpenAppTriggerMode::toggle);  // hides it
    const double hiddenAt = time.now();
    EXPECT_TRUE(m.isAppRecentlyHidden("com.example.a", hiddenAt + 1.19));
    // Even work without a token is refused while the application counts as recently hidden.
    EXPECT_FALSE(m.shouldActivateRunningApp(current(app), std::nullopt));
    // The mark lasts 1.2 s with the end excluded: 1.19 s still counts, 1.2 s does not. The first
    // query after the end also erases the entry, so the order of the two checks below matters.
    time.advance(1.2);
    EXPECT_FALSE(m.isAppRecentlyHidden("com.example.a", time.now()));
    // The expired entry is gone: even an earlier time no longer counts.
    EXPECT_FALSE(m.isAppRecentlyHidden("com.example.a", hiddenAt));

    const auto anonymous = addApp("", "Tool", true);
    EXPECT_EQ(AppModel::activationKey(anonymous),
              "pid:" + std::to_string(anonymous.processIdentifier));
    // Hiding is remembered by bundle identifier. This application has none, so hiding it leaves no
    // mark and it may be activated at once.
    m.toggleRunningApp(anonymous, OpenAppTriggerMode::toggle);
    EXPECT_TRUE(m.shouldActivateRunningApp(current(anonymous), std::nullopt));
}

TEST_F(AppActivationBookkeepingTest, KeysOfOpenAppTargets) {
    makeApp(paths.home / "Apps", "Notes.app", "com.example.notes");
    makeBundle(paths.home / "Apps", "Bare.app", {});
    const auto tool = addApp("", "小工具");
    AppModel& m = makeActivationModel();
    const std::string toolKey = "pid:" + std::to_string(tool.processIdentifier);
    // Targets are trimmed first, and text with the "bundle:" prefix is then taken as the key, even
    // with nothing after it. A path gives the identifier in its bundle, or no key if the bundle
    // has none. A name can match a running application, here one without an identifier and so
    // keyed by process, or resolve to a known identifier, as 微信 does although this test neither
    // installs nor starts it.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"  bundle:com.example.a \n", "bundle:com.example.a"},
        {"bundle:", "bundle:"},
        {"~/Apps/Notes.app", "bundle:com.example.notes"},
        {"~/Apps/Bare.app", std::nullopt},
        {" 小工具 ", toolKey},
        {"微信", "bundle:com.tencent.xinWeChat"},
        {"Nothing Like It", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
    };
    for (const auto& [target, key] : cases) {
        EXPECT_EQ(m.appActivationKeyForOpenAppTarget(target), key) << target;
    }
}

}  // namespace
}  // namespace nuvek::test
