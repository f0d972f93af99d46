// The import on its real serial thread while the main thread keeps using the same user
// defaults through the model: no data race (ThreadSanitizer), and the hand-back arrives on the
// main queue.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

class KemoConfigImportThreadsTest : public ModelFixture {};

TEST_F(KemoConfigImportThreadsTest, MainThreadDefaultsUseDuringAnImport) {
    AppModel& model = makeModel();
    model.start();
    for (int round = 0; round < 3; ++round) {
        model.importKemoConfigAfterUserConfirmation();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int edits = 0;
        while (*model.isImportingKemoConfig && std::chrono::steady_clock::now() < deadline) {
            model.setScrollEngineEnabled(edits % 2 == 0);
            static_cast<void>(model.boolDefaultingTrue("networkSpeedShowMemoryV1"));
            defaults->set("classicTabSwitcherEnabledV1", PlistValue(edits % 2 == 0));
            ++edits;
            time.queue.runReady();
            std::this_thread::yield();
        }
        ASSERT_FALSE(*model.isImportingKemoConfig) << "the import never came back";
        EXPECT_TRUE(model.statusMessage->starts_with("已导入云杉配置：")) << *model.statusMessage;
        // The imported settings won over the edits made meanwhile.
        EXPECT_FALSE(model.scrollSettings->enabled);
        EXPECT_EQ(defaults->boolValue("scrollEngineUserSetEnabledV1").value(), false);
    }
}

}  // namespace
}  // namespace nuvek::test
