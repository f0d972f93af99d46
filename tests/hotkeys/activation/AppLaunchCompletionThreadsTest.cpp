#include <chrono>
#include <thread>

#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

class AppLaunchCompletionThreadsTest : public ActivationFixture {
  protected:
    // Delivers the held launch completions from another thread and waits until they reached
    // the main queue; nothing of them has run on the model yet.
    void deliverFromAnotherThread() {
        std::thread deliverer([this] { workspace->deliverOpenCompletions(); });
        deliverer.join();
        ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::seconds(5)));
    }
};

TEST_F(AppLaunchCompletionThreadsTest, CompletionActsOnlyOnTheMainQueueAndOnlyWhenCurrent) {
    const auto notes = makeApp(paths.applications, "Notes.app", "com.example.notes");
    workspace->installApplication(notes, "com.example.notes");
    const auto other = addApp("com.example.other", "Other");
    workspace->setOpenCompletionsHeld(true);
    AppModel& m = makeActivationModel();

    m.openApplication(notes);
    deliverFromAnotherThread();
    EXPECT_EQ(*m.statusMessage, "正在启动...");
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, "已打开：Notes");

    // A second launch overtaken by another application's activation: dropped silently.
    m.statusMessage = "";
    m.openApplication(notes);
    m.openAppOrFolder("bundle:com.example.other", OpenAppTriggerMode::toggle);
    deliverFromAnotherThread();
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, "");
    EXPECT_TRUE(isFront(other));
}

}  // namespace
}  // namespace nuvek::test
