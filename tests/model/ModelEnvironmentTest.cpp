/*
 * Checks what the model does when parts of its environment are absent: a missing required service
 * ends the process with a message naming it, while missing optional ones leave each action to
 * finish with a plain status text.
 */
#include <gtest/gtest.h>

#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

class ModelEnvironmentTest : public ModelFixture {};
using ModelEnvironmentDeathTest = ModelEnvironmentTest;

TEST_F(ModelEnvironmentDeathTest, AModelIsNeverMadeWithoutARequiredService) {
    // The threadsafe style runs the test binary anew for the child process instead of continuing
    // from a bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AppModelEnvironment env = environment();
    // Two services are dropped so that the message has to list both.
    env.workspace.reset();
    env.pasteboard.reset();
    EXPECT_DEATH(AppModel{std::move(env)}, "required services missing: workspace pasteboard");
}

// Without windows, displays, key events, child processes and pauses (the fixture gives none)
// every action still ends on the text of an empty desktop.
TEST_F(ModelEnvironmentTest, WithoutTheOptionalServicesActionsEndOnClearTexts) {
    RunningApplication front;
    front.bundleIdentifier = "com.example.editor";
    front.localizedName = "编辑器";
    front.isActive = true;
    workspace->setFrontmost(workspace->addRunning(front));
    AppModel& m = makeModel();

    const struct {
        ShortcutAction action;
        std::string target;
        std::string status;
    } cases[] = {
        {ShortcutAction::windowPreset, "leftHalf", "没有找到可控制的窗口。"},
        {ShortcutAction::nativeFullScreen, "", "没有找到可全屏的窗口。"},
        {ShortcutAction::runShell, "echo 你好", "脚本启动失败：无法启动子进程。"},
        {ShortcutAction::sendShortcut, "⌘ C", "之前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        m.items = {makeRule("规则", "L", {"control", "option"}, c.action, c.target)};
        // Sending a shortcut writes no status here, so this marker must survive that case.
        // Resetting it each round also keeps one case's text from satisfying the next.
        m.statusMessage = std::string("之前");
        m.runItem(m.items->front().id);
        EXPECT_EQ(*m.statusMessage, c.status);
    }
}

}  // namespace
}  // namespace nuvek::test
