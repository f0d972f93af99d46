/*
 * Runs a real root view over a test model and checks that each follows the other: the module
 * shown, the time of the update check, the minimum size, the keep-awake flag and the capture
 * sheet. A test makes its model first and hands it to the view. Changes to the model are asserted
 * right after the action that causes them, while the sheet and its texts are read after flush(),
 * once the view has caught up. The capture tests share one path: a rule with the id "send", a
 * capture begun for it, then keys or clicks sent to the sheet.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <vector>

#include "support/ui/UiFixture.h"
#include "ui/AppTopNavigationView.h"
#include "ui/KeyCaptureView.h"
#include "ui/RootView.h"
#include "ui/ShortcutActionCaptureSheet.h"
#include "ui/ShortcutGridView.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

// Calls `seen` for each event of `type` that reaches `widget`, before the widget handles it.
class EventWatch final : public QObject {
  public:
    // Qt drops the filter when this object is destroyed, so a watch declared after its widget
    // needs no removal.
    EventWatch(QWidget& widget, QEvent::Type type, std::function<void()> seen)
        : type_(type), seen_(std::move(seen)) {
        widget.installEventFilter(this);
    }
    // Returning false passes the event on to the widget; true would swallow it, and a watched
    // paint would never draw.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) seen_();
        return false;
    }

  private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

class Root : public UiFixture {
  protected:
    // The id is fixed because openCapture begins its capture for "send"; a rule with another id
    // would not be the one captured.
    ShortcutItem sendRule(std::string name, std::string target) {
        ShortcutItem item = makeRule(std::move(name), "S", {"command"},
                                     ShortcutAction::sendShortcut, std::move(target));
        item.id = "send";
        return item;
    }
    // Gives null when no sheet or another one is presented, and checks that before it touches the
    // dialog. Callers assert the result before using it.
    ShortcutActionCaptureSheet* sheet(RootView& root) {
        if (root.presentedSheet() != RootView::Sheet::capture) return nullptr;
        return dynamic_cast<ShortcutActionCaptureSheet*>(root.sheetDialog()->content());
    }
    // Shows the root view and opens the capture for the rule "send".
    ShortcutActionCaptureSheet* openCapture(RootView& root, AppModel& m) {
        root.show();
        m.beginShortcutActionCapture("send");
        // The view presents the sheet in answer to the model's change, so the sheet is looked up
        // only after this.
        flush();
        return sheet(root);
    }
    // Has the id openCapture needs but opens an app, so its target is no key combination and the
    // sheet starts with its prompt.
    ShortcutItem appRule() {
        ShortcutItem app = makeRule("打开 微信", "W", {"command"}, ShortcutAction::openApp,
                                    "bundle:com.tencent.xinWeChat");
        app.id = "send";
        return app;
    }
};

TEST_F(Root, RetiredModulesBecomeThePluginCentreWhenTheViewComesOnScreen) {
    // The first three names must be replaced; the last two must come through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"滚动手感", "插件中心"}, {"内置插件", "插件中心"},     {"一键部署", "插件中心"},
        {"系统状态", "系统状态"}, {"App 启动器", "App 启动器"},
    };
    for (const auto& [selected, shown] : cases) {
        AppModel& m = makeModel();
        m.selectedModuleName = std::string(selected);
        RootView root(m);
        root.show();
        // Read before the flush: show() itself must have rewritten the model's selection. The grid
        // is read after it.
        EXPECT_EQ(*m.selectedModuleName, shown) << selected;
        flush();
        EXPECT_EQ(root.grid()->module(), shown);
    }
}

// The automatic update check (a settings write and a request) waits behind the frame that shows
// the window, and comes once that frame is out.
TEST_F(Root, TheUpdateCheckComesAfterTheViewIsShown) {
    AppModel& m = makeModel();
    RootView root(m);
    const auto checked = [&] {
        // The stored key is the trace the check leaves, so its presence tells whether the check
        // has run.
        return defaults->object(AppModel::lastAutomaticUpdateCheckDefaultsKey).has_value();
    };
    // What the check had done when each frame was painted.
    std::vector<bool> checkedAtPaint;
    // Installed before show() so that the first paint is not missed.
    EventWatch paints(root, QEvent::Paint, [&] { checkedAtPaint.push_back(checked()); });
    root.show();
    EXPECT_FALSE(checked());
    flush();
    EXPECT_TRUE(checked());
    ASSERT_FALSE(checkedAtPaint.empty());
    // Only the first frame is held to this; a later one may be painted after the check.
    EXPECT_FALSE(checkedAtPaint.front());
}

TEST_F(Root, NeverLaidOutSmallerThanItsMinimum) {
    AppModel& m = makeModel();
    RootView root(m);
    EXPECT_EQ(root.minimumSize(), QSize(1040, 640));
    // One view goes through all three modules, so a minimum size changed by the content of one
    // would show here.
    for (const char* module : {"功能快捷键", "关于", "快捷短语"}) {
        m.selectedModuleName = std::string(module);
        root.show();
        flush();
        EXPECT_GE(root.minimumSizeHint().width(), 0);
        EXPECT_EQ(root.minimumSize(), QSize(1040, 640));
    }
}

TEST_F(Root, SleepPanelRequestsAndTheMoonButtonRaiseTheKeepAwakeFlag) {
    AppModel& m = makeModel();
    RootView root(m);
    root.show();
    flush();
    EXPECT_FALSE(root.isKeepAwakePresented());
    m.showSleepPanel();
    // Two requests before one flush must still leave the flag raised; if each one toggled it, the
    // second would undo the first.
    m.showSleepPanel();
    flush();
    EXPECT_TRUE(root.isKeepAwakePresented());
    EXPECT_EQ(*m.selectedModuleName, "插件中心");
    root.setKeepAwakePresented(false);
    // The flag was lowered by hand, so the view must answer this new request too, not just the
    // first.
    m.showSleepPanel();
    flush();
    EXPECT_TRUE(root.isKeepAwakePresented());
    root.setKeepAwakePresented(false);
    QTest::mouseClick(root.navigation()->keepAwakeButton(), Qt::LeftButton);
    EXPECT_TRUE(root.isKeepAwakePresented());
}

TEST_F(Root, CaptureSheetFollowsTheModelsCapture) {
    AppModel& m = modelWithRules({sendRule("复制", "⌃ ⌘ Space")});
    RootView root(m);
    root.show();
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);

    ShortcutActionCaptureSheet* capture = openCapture(root, m);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->size(), QSize(520, 250));
    EXPECT_EQ(capture->shownText(), "⌃ ⌘ Space");
    EXPECT_EQ(capture->shownColor(), Theme::accent());
    EXPECT_TRUE(capture->confirmButton()->isEnabled());
    EXPECT_TRUE(capture->confirmButton()->isProminent());
    EXPECT_EQ(capture->cancelButton()->text(), "取消");

    // Confirming at once keeps the text and the name, and ends the capture.
    QTest::mouseClick(capture->confirmButton(), Qt::LeftButton);
    // The model's capture ends with the click; the sheet goes away in the flush below.
    EXPECT_FALSE(m.isCapturingShortcutAction());
    EXPECT_EQ(m.items->front().target, "⌃ ⌘ Space");
    EXPECT_EQ(m.items->front().name, "复制");
    EXPECT_EQ(m.items->front().scope, "常用按键");
    EXPECT_EQ(m.items->front().note, "快捷键转换");
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
}

TEST_F(Root, CaptureSheetTakesKeysRefusesPlainOnesAndCancels) {
    AppModel& m = modelWithRules({appRule()});
    RootView root(m);
    ShortcutActionCaptureSheet* capture = openCapture(root, m);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->shownText(), "直接按组合键");
    EXPECT_EQ(capture->shownColor(), Theme::muted());
    EXPECT_FALSE(capture->confirmButton()->isEnabled());

    // A alone is refused and the prompt stays, while F5 below is accepted without a modifier.
    QTest::keyClick(capture->captureView(), Qt::Key_A);
    EXPECT_TRUE(m.statusMessage->starts_with("未保存："));
    flush();
    EXPECT_EQ(capture->shownText(), "直接按组合键");
    QTest::keyClick(capture->captureView(), Qt::Key_F5);
    EXPECT_EQ(*m.statusMessage, "已捕捉：F5。");
    flush();
    EXPECT_EQ(capture->shownText(), "F5");
    EXPECT_TRUE(capture->confirmButton()->isEnabled());

    // Escape is the sheet's cancel key.
    QTest::keyClick(capture->captureView(), Qt::Key_Escape);
    EXPECT_FALSE(m.isCapturingShortcutAction());
    EXPECT_EQ(*m.statusMessage, "已取消快捷键转换设置。");
    // F5 was captured but not confirmed, so the rule still opens its app.
    EXPECT_EQ(m.items->front().action, ShortcutAction::openApp);
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
}

TEST_F(Root, DismissingTheCaptureSheetOtherwiseCancelsTheCapture) {
    AppModel& m = modelWithRules({sendRule("", "   ")});
    RootView root(m);
    ShortcutActionCaptureSheet* capture = openCapture(root, m);
    ASSERT_NE(capture, nullptr);
    // Blanks are text (drawn in accent) but nothing to confirm.
    EXPECT_EQ(capture->shownColor(), Theme::accent());
    EXPECT_FALSE(capture->confirmButton()->isEnabled());
    QTest::keyClick(capture->captureView(), Qt::Key_Return, Qt::NoModifier);
    // With "确定" disabled, Return is a key like any other: it may be sent alone.
    EXPECT_EQ(*m.shortcutActionCaptureDraft, "Return");

    // Closes the dialog without its buttons or keys; the model must still hear of the cancel.
    root.sheetDialog()->reject();
    EXPECT_FALSE(m.isCapturingShortcutAction());
    EXPECT_EQ(*m.statusMessage, "已取消快捷键转换设置。");
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
}

TEST_F(Root, ConfirmingANewCombinationNamesRulesThatWereNotSendingKeys) {
    AppModel& m = modelWithRules({appRule()});
    RootView root(m);
    ShortcutActionCaptureSheet* capture = openCapture(root, m);
    ASSERT_NE(capture, nullptr);
    QTest::keyClick(capture->captureView(), Qt::Key_C, Qt::MetaModifier);
    flush();
    // The flush above lets the sheet enable its confirm button, so Return confirms here instead of
    // being captured as a key.
    QTest::keyClick(capture->captureView(), Qt::Key_Return);
    EXPECT_FALSE(m.isCapturingShortcutAction());
    EXPECT_EQ(m.items->front().action, ShortcutAction::sendShortcut);
    EXPECT_EQ(m.items->front().target, "⌘ + C");
    // The old name "打开 微信" described opening an app, so it is replaced. A rule that already sent
    // keys keeps its name, as "复制" does above.
    EXPECT_EQ(m.items->front().name, "发送 ⌘ + C");
    EXPECT_EQ(*m.statusMessage, "已设置快捷键转换：⌘ + C。");
}

}  // namespace
}  // namespace nuvek::test
