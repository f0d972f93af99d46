#include <thread>

#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

// A panel rule that the Carbon registry refuses, so the engine's tap serves it on its own thread.
class TapThreadTriggerTest : public DispatchFixture {
  protected:
    AppModel& tapServedPanel() {
        hotKeys->refuse(*keyCode("E"), carbonModifiers({"control", "option", "command"}), -1);
        AppModel& m = modelWith(
            {makeRule("面板", "E", {"control", "option", "command"}, ShortcutAction::showPanel)});
        installHandlers();
        return m;
    }
    // Presses the combination from a thread of its own, as the keyboard would.
    bool pressFromAnotherThread() {
        bool reachedApplications = true;
        std::thread keyboard([&] {
            reachedApplications = taps->post(keyDown("E", {"control", "option", "command"}));
        });
        keyboard.join();
        return reachedApplications;
    }
};

TEST_F(TapThreadTriggerTest, ATapMatchPerformsOnceOnTheMainThread) {
    tapServedPanel();
    EXPECT_FALSE(pressFromAnotherThread());
    EXPECT_EQ(shownWindows, 0);  // only queued so far
    settle();
    EXPECT_EQ(shownWindows, 1);
    settle();
    EXPECT_EQ(shownWindows, 1);
}

TEST_F(TapThreadTriggerTest, ATriggerQueuedForAModelThatIsGoneDoesNothing) {
    tapServedPanel();
    EXPECT_FALSE(pressFromAnotherThread());
    dropModel();
    settle();
    EXPECT_EQ(shownWindows, 0);
}

TEST_F(TapThreadTriggerTest, RevealingFromAnotherThreadAnswersAtOnceAndShowsLater) {
    AppModel& m = modelWith({});
    installHandlers();
    const auto reveal = m.revealSelfAppCallback();
    bool answer = false;
    std::thread switcher([&] { answer = reveal(); });
    switcher.join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(presentedWindows, 0);
    settle();
    EXPECT_EQ(presentedWindows, 1);

    dropModel();
    std::thread late([&] { answer = reveal(); });
    late.join();
    EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace nuvek::test
