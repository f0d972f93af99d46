// A batch run on the real process machinery: the shell ends on the runner's thread and the
// outcome reaches the model only through the main queue (ThreadSanitizer), while the main
// thread keeps asking for more runs, which are dropped.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/linux/PosixProcessRunner.h"
#include "support/ModelFixture.h"
#include "support/RealParts.h"

namespace nuvek::test {
namespace {

class OptimizationRunThreadsTest : public ModelFixture {};

TEST_F(OptimizationRunThreadsTest, TheOutcomeComesBackOnTheMainQueue) {
    if (!std::filesystem::exists("/bin/zsh")) NUVEK_SKIP_WITHOUT_REAL_PART("no /bin/zsh");
    if (std::filesystem::exists("/Applications/Bob.app")) GTEST_SKIP() << "Bob is installed";
    AppModelEnvironment env = environment();
    env.processRunner = std::make_shared<PosixProcessRunner>();
    AppModel model(env);
    model.start();
    time.queue.runReady();
    const OptimizationBatchItem& bob = model.optimizationItems()[3];
    for (int round = 0; round < 3; ++round) {
        model.runOptimizationItem(bob);
        ASSERT_TRUE(*model.isRunningOptimization);
        while (*model.isRunningOptimization) {
            model.runOptimizationItem(model.optimizationItems()[4]);
            ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::seconds(30)));
            time.queue.runReady();
        }
        EXPECT_EQ(
            *model.statusMessage,
            "装机插件失败：▶ Bob 快捷键 未检测到 Bob。请先自行安装并完成权限设置后再导入规则。");
    }
}

}  // namespace
}  // namespace nuvek::test
