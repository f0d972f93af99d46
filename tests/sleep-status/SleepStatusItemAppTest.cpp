// The helper's logic on virtual time, with the simulated shared centre, a status bar of plain
// values, and process twins.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimDistributedNotificationCenter.h"
#include "platform/sim/SimProcessActivator.h"
#include "platform/sim/SimProcessProbe.h"
#include "shell/NotificationNames.h"
#include "sleep-status/SleepStatusItemApp.h"
#include "support/app/ShellFakes.h"

namespace nuvek::test {
namespace {

// Process ids the tests hand out. The helper is launched with `parent` as its parent id unless a
// test says otherwise, and the simulated centre is built with `helper`, the sender it records for
// what the helper posts. `stranger` is neither of the two.
constexpr pid_t parent = 4242;
constexpr pid_t helper = 777;
constexpr pid_t stranger = 5151;
const std::string stateNotification(NotificationNames::sleepStatusStateChanged);
const std::string showName(NotificationNames::showSleepManagement);
// The whole tooltip while sleep is not held off. It has no room for the status text, so an
// inactive state may carry a status that no tooltip shows.
const std::string inactiveTooltip = "睡眠：未开启，系统按默认规则休眠";

// Lets a case spell its user info as a brace list with mixed value types, so a truth value or a
// number can stand where the helper looks for text.
UserInfo texts(std::initializer_list<std::pair<const std::string, NotificationValue>> values) {
    return UserInfo(values);
}

// Every twin is shared with the helper through its services, so a test steers and inspects the
// very objects the helper uses. `app` is declared last and therefore destroyed first, while the
// queue, the centre and the status bar it works with still exist.
class SleepStatusItemAppTest : public ::testing::Test {
  protected:
    // Two separate facts about the parent: the probe says whether its process is alive, the
    // activator whether it can be brought forward. Tests change one without the other.
    SleepStatusItemAppTest() {
        probe->running = {parent, helper};
        activator->applications = {parent};
    }

    // May be called repeatedly in one test. The assignment destroys the previous helper before the
    // new one finishes launching, so two launched helpers never overlap. References returned
    // earlier dangle from then on, and `terminations` keeps counting across launches.
    SleepStatusItemApp& launch(std::int32_t parentPid = parent) {
        app = std::make_unique<SleepStatusItemApp>(
            parentPid,
            SleepStatusItemApp::Services{queue, centre, statusBar, probe, activator, [this] {
                                             // Stands in for quitting: it counts the request and
                                             // runs the shutdown step, but the helper object lives
                                             // on, so a test can still ask what it left running.
                                             // `app` is read when the call comes, not when the
                                             // lambda is made.
                                             ++terminations;
                                             app->applicationWillTerminate();
                                         }});
        app->applicationDidFinishLaunching();
        return *app;
    }
    // `at(0)` throws if the bar is empty, so a missing item fails the test instead of reading past
    // the end.
    const StatusItem& item() const { return *statusBar->items.at(0); }
    // Leaving out `from` means the parent sends. Passing `std::nullopt` is different: it is a
    // notification whose sender is unknown.
    void postState(const UserInfo& userInfo, std::optional<pid_t> from = parent) {
        centre->postFrom(from, stateNotification, userInfo);
    }

    ManualClock clock;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>(clock);
    std::shared_ptr<SimDistributedNotificationCenter> centre =
        std::make_shared<SimDistributedNotificationCenter>(helper);
    std::shared_ptr<RecordingStatusBar> statusBar = std::make_shared<RecordingStatusBar>();
    std::shared_ptr<SimProcessProbe> probe = std::make_shared<SimProcessProbe>();
    std::shared_ptr<SimProcessActivator> activator = std::make_shared<SimProcessActivator>();
    int terminations = 0;
    std::unique_ptr<SleepStatusItemApp> app;
};

TEST_F(SleepStatusItemAppTest, LaunchingShowsTheInitialStateOnOneItemOfVariableLength) {
    // Constructed but never told that launching finished. It stays alive through the rest of the
    // test, and the counts of one below show that it adds neither an item nor an observer.
    SleepStatusItemApp created(parent, {queue, centre, statusBar, probe, activator, [] {}});
    EXPECT_TRUE(statusBar->items.empty()) << "nothing is shown before launching finishes";
    EXPECT_EQ(centre->observerCount(stateNotification), 0);

    launch();
    ASSERT_EQ(statusBar->items.size(), 1u);
    const StatusItem::Look& look = item().look();
    EXPECT_EQ(look.title, "眠╮");
    EXPECT_EQ(look.tooltip, inactiveTooltip);
    // No value is how the look says that the item's width follows its title.
    EXPECT_EQ(look.length, std::nullopt);
    EXPECT_EQ(look.font, (StatusItem::Font{12.5, StatusItem::Font::Weight::semibold, false}));
    // The item has a click action in place of a menu.
    EXPECT_FALSE(item().menu().has_value());
    EXPECT_TRUE(item().clickAction().has_value());
    EXPECT_EQ(app->state(), SleepState{});
    EXPECT_EQ(centre->observerCount(stateNotification), 1);
    EXPECT_TRUE(app->isWatchingParent());
}

// One helper through a run of notifications: each replaces both fields, whatever came before.
TEST_F(SleepStatusItemAppTest, EachStateNotificationReplacesTheStateAndTheLook) {
    struct Case {
        const char* what;
        UserInfo userInfo;
        SleepState state;
        std::string title;
        std::string tooltip;
    };
    const std::string on = "睡眠：保持唤醒 · ";
    // The order matters, because each case starts from what the one before left. The second case
    // follows a status of "无限期" and must still arrive at the default "保持唤醒"; the last follows an
    // active state and must switch off. Only the exact text "true" is active. A missing status, or
    // one that is not text, becomes "保持唤醒" when active and "未开启" when inactive, while an empty
    // text counts as a status and is kept.
    const Case cases[] = {
        {"on with a status",
         texts({{"active", "true"}, {"status", "无限期"}}),
         {true, "无限期"},
         "醒┃",
         on + "无限期"},
        {"on without a status",
         texts({{"active", "true"}}),
         {true, "保持唤醒"},
         "醒┃",
         on + "保持唤醒"},
        {"on with an empty status",
         texts({{"active", "true"}, {"status", ""}}),
         {true, ""},
         "醒┃",
         on},
        {"off keeps but hides the status",
         texts({{"active", "false"}, {"status", "剩余 5 分钟"}}),
         {false, "剩余 5 分钟"},
         "眠╮",
         inactiveTooltip},
        {"capitals are not true",
         texts({{"active", "TRUE"}, {"status", "x"}}),
         {false, "x"},
         "眠╮",
         inactiveTooltip},
        {"off without a status",
         texts({{"active", "false"}}),
         {false, "未开启"},
         "眠╮",
         inactiveTooltip},
        {"a truth value is not the text",
         texts({{"active", true}, {"status", "无限期"}}),
         {false, "无限期"},
         "眠╮",
         inactiveTooltip},
        {"a number is not the text",
         texts({{"active", 1.0}}),
         {false, "未开启"},
         "眠╮",
         inactiveTooltip},
        {"a status of another type",
         texts({{"active", "true"}, {"status", 30.0}}),
         {true, "保持唤醒"},
         "醒┃",
         on + "保持唤醒"},
        {"no user info", {}, {false, "未开启"}, "眠╮", inactiveTooltip},
    };
    launch();
    for (const Case& c : cases) {
        postState(c.userInfo);
        EXPECT_EQ(app->state(), c.state) << c.what;
        EXPECT_EQ(item().look().title, c.title) << c.what;
        EXPECT_EQ(item().look().tooltip, c.tooltip) << c.what;
        EXPECT_EQ(item().look().font.pointSize, 12.5) << c.what;
        EXPECT_EQ(item().look().length, std::nullopt) << c.what;
    }
}

// The sender is compared only when the parent id is positive. With parent 4242, a post from 5151
// is dropped and the title stays "眠╮"; with parent 0 the same post is taken and the title turns to
// "醒┃".
TEST_F(SleepStatusItemAppTest, WithAParentOnlyTheParentsOwnNotificationsCount) {
    struct Case {
        std::int32_t parentPid;
        std::optional<pid_t> sender;
        bool shown;
    };
    const Case cases[] = {
        {parent, parent, true},         // the main program that started the helper
        {parent, stranger, false},      // another program of the same user
        {parent, helper, false},        // not even the helper itself
        {parent, std::nullopt, false},  // a sender the bus can no longer name
        {0, stranger, true},            // started by hand: nobody to check against
        {0, std::nullopt, true},       {-7, stranger, true},  // a negative id is no parent
    };
    for (const Case& c : cases) {
        statusBar->items.clear();
        launch(c.parentPid);
        postState(texts({{"active", "true"}, {"status", "无限期"}}), c.sender);
        // The -1 merely prints an unknown sender in the failure message.
        EXPECT_EQ(item().look().title, c.shown ? "醒┃" : "眠╮")
            << "parent " << c.parentPid << ", sender " << c.sender.value_or(-1);
        EXPECT_EQ(app->state().active, c.shown);
    }
}

TEST_F(SleepStatusItemAppTest, AClickPostsTheRequestFirstThenBringsARunningParentForward) {
    launch();
    postState(texts({{"active", "true"}, {"status", "无限期"}}));
    // A click is only a request to the parent. The shown state must not move until the parent
    // reports a new one.
    const SleepState before = app->state();
    std::size_t postsAtActivation = 0;
    // Notes how many posts existed at the moment of activation. Had the helper activated first,
    // this number would be one short of the final count, so the equality below proves the order,
    // and also that nothing is posted afterwards.
    activator->onActivate = [&](pid_t) { postsAtActivation = centre->posted().size(); };

    statusBar->choose(item(), *item().clickAction());

    ASSERT_EQ(activator->activated, std::vector<pid_t>{parent});
    ASSERT_EQ(postsAtActivation, centre->posted().size());
    const auto& request = centre->posted().back();
    EXPECT_EQ(request.notification.name, showName);
    EXPECT_TRUE(request.notification.userInfo.empty());
    EXPECT_EQ(request.sender, helper);
    EXPECT_EQ(app->state(), before);
    EXPECT_EQ(item().look().title, "醒┃");
}

TEST_F(SleepStatusItemAppTest, AClickWithoutARunningParentOnlyPosts) {
    struct Case {
        std::int32_t parentPid;
        bool parentRuns;
    };
    // For 0 and -7 that very id is entered as a running application, so the missing activation
    // must come from the helper's own check of the id. The third case has a valid id but nobody to
    // activate.
    for (const Case c : {Case{0, true}, Case{-7, true}, Case{parent, false}}) {
        activator->applications = {};
        if (c.parentRuns) activator->applications.insert(c.parentPid);
        statusBar->items.clear();
        launch(c.parentPid);
        // The centre outlives the helpers and keeps the posts of earlier rounds, so each round
        // counts from here.
        const std::size_t postsBefore = centre->posted().size();
        statusBar->choose(item(), *item().clickAction());
        ASSERT_EQ(centre->posted().size(), postsBefore + 1) << c.parentPid;
        EXPECT_EQ(centre->posted().back().notification.name, showName);
        EXPECT_TRUE(activator->activated.empty()) << c.parentPid;
    }
}

// Checks fall at 2, 4 and 6 s. The parent goes at 4.9 s, is not yet missed at 5.999 s, and is
// found gone at 6 s.
TEST_F(SleepStatusItemAppTest, AVanishedParentEndsTheHelperAtTheNextCheckThroughTheTermination) {
    launch();
    queue->advance(1.999);
    EXPECT_EQ(probe->questions, 0) << "the first check is 2 s after launching";
    queue->advance(0.001);
    EXPECT_EQ(probe->questions, 1);
    queue->advance(2.9);  // t = 4.9: two checks, both found the parent
    probe->running.erase(parent);
    queue->advance(1.099);
    EXPECT_EQ(terminations, 0) << "nothing happens between checks";
    queue->advance(0.001);  // t = 6
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(app->isWatchingParent());
    EXPECT_FALSE(app->isObservingState());
    EXPECT_EQ(centre->observerCount(stateNotification), 0);

    const int questions = probe->questions;
    // Long enough for ten more checks. None may ask the probe, and the late "true" must not reach
    // the item, which is still in the bar with its old title.
    queue->advance(20);
    postState(texts({{"active", "true"}}));
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(probe->questions, questions);
    EXPECT_EQ(item().look().title, "眠╮");
}

TEST_F(SleepStatusItemAppTest, WithoutAParentTheHelperNeverEndsItself) {
    for (const std::int32_t none : {0, -7}) {
        // No process at all is running, so asking about any id would find it gone. The watch
        // itself keeps running, yet 60 s of it must not end the helper.
        probe->running = {};
        launch(none);
        queue->advance(60);
        EXPECT_EQ(terminations, 0) << none;
        EXPECT_TRUE(app->isWatchingParent()) << none;
    }
}

TEST_F(SleepStatusItemAppTest, ADestroyedHelperLeavesNoItemAndNoWorkBehind) {
    launch();
    // Destroyed without the shutdown step, so the destructor alone has to remove the item, the
    // observer and the timer. A check left behind would show up in the 10 s below as a question to
    // the probe.
    app.reset();
    EXPECT_TRUE(statusBar->items.empty());
    EXPECT_EQ(centre->observerCount(stateNotification), 0);
    probe->running = {};
    queue->advance(10);
    EXPECT_EQ(probe->questions, 0);
    EXPECT_EQ(terminations, 0);
}

}  // namespace
}  // namespace nuvek::test
