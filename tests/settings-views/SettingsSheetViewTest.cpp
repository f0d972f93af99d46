/*
 * Runs the whole settings sheet against an AppModel and the fixture's simulated services. Most
 * tests prepare the model or the services, open the sheet through sheet(), find rows by their
 * titles, change the model, and call flush() before reading the widgets again. Opening the sheet
 * is itself an action, since it makes the model read the trust and login item states anew. The
 * last test leaves the fixture's sheet out and lets RootView present and close one.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <utility>
#include <vector>

#include "settings/views/MiddleElidedLabel.h"
#include "settings/views/SettingsCard.h"
#include "settings/views/SettingsCardsView.h"
#include "settings/views/SettingsHealthRow.h"
#include "settings/views/SettingsSheetView.h"
#include "settings/views/SettingsStatusRow.h"
#include "settings/views/SheetCloseButton.h"
#include "support/ui/UiFixture.h"
#include "ui/ModelRefresh.h"
#include "ui/RootView.h"
#include "ui/SheetDialog.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek::test {
namespace {

// Searches all descendants of root and returns the first row of type Row with this title, or null
// if there is none. The type matters: "辅助功能" is the title of both a SettingsStatusRow and a
// SettingsHealthRow.
template <class Row>
Row* rowTitled(QWidget* root, const QString& title) {
    for (Row* row : root->findChildren<Row*>()) {
        if (row->titleLabel()->text() == title) return row;
    }
    return nullptr;
}

class SettingsSheetViewTest : public UiFixture {
  protected:
    // Builds and shows the sheet on the first call and returns the same one afterwards. Tests call
    // makeModel() first, and set whatever the sheet must see from the start before the first call.
    SettingsSheetView& sheet() {
        if (!sheet_) {
            refresh_ = std::make_unique<ModelRefresh>(model().objectWillChange);
            sheet_ =
                std::make_unique<SettingsSheetView>(model(), *refresh_, [this] { ++dismissals; });
            sheet_->show();
            flush();
        }
        return *sheet_;
    }

    int dismissals = 0;
    // Must stay above sheet_: members are destroyed in reverse order, so the sheet goes before the
    // refresh object it was given by reference.
    std::unique_ptr<ModelRefresh> refresh_;
    std::unique_ptr<SettingsSheetView> sheet_;
};

TEST_F(SettingsSheetViewTest, SevenCardsInOrderAtItsFixedSize) {
    makeModel();
    EXPECT_EQ(sheet().size(), QSize(650, 700));
    // Collected into a vector so that one comparison covers the number of cards, their titles and
    // their order.
    std::vector<QString> titles;
    for (SettingsCard* card : sheet().cards()->cards()) titles.push_back(card->title());
    EXPECT_EQ(titles, (std::vector<QString>{"快捷键", "软件说明", "软件更新", "运行与权限",
                                            "安装健康检查", "诊断", "启动与常驻"}));
    EXPECT_EQ(sheet().closeButton()->toolTip(), "关闭");
    // The sheet says "设置" where the About page says "关于".
    bool foundMenuLine = false;
    for (QWidget* widget : sheet().findChildren<QWidget*>()) {
        if (widget->accessibleName() == "状态栏可打开面板、设置和配置。") foundMenuLine = true;
    }
    EXPECT_TRUE(foundMenuLine);
}

TEST_F(SettingsSheetViewTest, PauseAndTrustColours) {
    // paused decides only the listening pill. trusted decides the trust pill, the health pill and
    // the health symbol, which is why both of those pills are compared with trustColour.
    struct Case {
        bool paused;
        bool trusted;
        const char* listening;
        QColor listeningColour;
        const char* trust;
        QColor trustColour;
        const char* healthPill;
    };
    const Case cases[] = {
        {false, true, "运行中", Theme::teal(), "完整", Theme::teal(), "已授权"},
        {true, false, "暂停", Theme::amber(), "待授权", Theme::amber(), "待授权"},
    };
    AppModel& m = makeModel();
    // Opened before the loop because showing the sheet refreshes advancedListeningAuthorized from
    // the accessibility service, which would overwrite the value a case has just set.
    sheet();
    for (const Case& c : cases) {
        m.isPaused = c.paused;
        m.advancedListeningAuthorized = c.trusted;
        flush();
        // Looked up again after each flush, so no pointer from an earlier pass is used.
        auto* listening = rowTitled<SettingsStatusRow>(&sheet(), "后台监听");
        auto* trust = rowTitled<SettingsStatusRow>(&sheet(), "辅助功能");
        auto* health = rowTitled<SettingsHealthRow>(&sheet(), "辅助功能");
        ASSERT_TRUE(listening && trust && health);
        EXPECT_EQ(listening->pill()->text(), c.listening);
        EXPECT_EQ(listening->pill()->color(), c.listeningColour);
        EXPECT_EQ(trust->pill()->text(), c.trust);
        EXPECT_EQ(trust->pill()->color(), c.trustColour);
        EXPECT_EQ(health->pill()->text(), c.healthPill);
        EXPECT_EQ(health->pill()->color(), c.trustColour);
        EXPECT_EQ(health->symbol()->name(),
                  c.trusted ? "checkmark.circle.fill" : "exclamationmark.triangle.fill");
    }
}

TEST_F(SettingsSheetViewTest, ACopyOutsideTheApplicationsFolderAndWithoutADockIcon) {
    // Set before makeModel(), outside /Applications, and long enough to need cutting in the
    // location row.
    bundlePath = folder.path() / "Downloads" / "some" / "deeply" / "nested" / "folder" / "that" /
                 "keeps" / "going" / "for" / "a" / "long" / "while" / "云杉工坊.app";
    RunningApplication self;
    self.activationPolicy = ActivationPolicy::accessory;
    workspace->setCurrentApplication(self);
    makeModel();
    auto* location = rowTitled<SettingsHealthRow>(&sheet(), "应用位置");
    auto* dock = rowTitled<SettingsHealthRow>(&sheet(), "Dock 身份");
    ASSERT_TRUE(location && dock);
    EXPECT_EQ(location->pill()->text(), "建议移到 /Applications");
    EXPECT_EQ(location->pill()->color(), Theme::amber());
    // text() still returns the full path; only shownLines() is cut. Code that needs the path must
    // not read the shown lines.
    EXPECT_EQ(location->detailLabel()->text(), QString::fromStdString(bundlePath.string()));
    const QStringList shown = location->detailLabel()->shownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].endsWith("云杉工坊.app"));
    EXPECT_EQ(dock->pill()->text(), "后台工具");
    EXPECT_EQ(dock->pill()->color(), Theme::amber());
    EXPECT_EQ(dock->symbol()->name(), "exclamationmark.triangle.fill");

    self.activationPolicy = ActivationPolicy::regular;
    // The application's policy is not a field of the model, so the change of statusMessage below
    // is what makes the sheet read it again.
    workspace->setCurrentApplication(self);
    model().statusMessage = std::string("换一行");  // any change refreshes the sheet
    flush();
    // The same dock pointer as before the refresh: the row is updated in place and not replaced.
    EXPECT_EQ(dock->pill()->text(), "正常 App");
    EXPECT_EQ(dock->pill()->color(), Theme::teal());
}

TEST_F(SettingsSheetViewTest, TheUpdateButtonIsTheOnlyControlEverDisabled) {
    AppModel& m = makeModel();
    sheet();
    GlassButton* update = sheet().cards()->updateButton();
    ASSERT_NE(update, nullptr);
    // Title and icon come from the model's own functions, so the test holds for whatever update
    // state the fresh model is in.
    EXPECT_EQ(update->text(), QString::fromStdString(m.updatePrimaryActionTitle()));
    EXPECT_EQ(symbolOf(update), QString::fromStdString(m.updatePrimaryActionIcon()));
    EXPECT_TRUE(update->isEnabled());

    m.isUpdateBusy = true;
    flush();
    // Fetched again, so the checks look at the button the sheet holds after the refresh.
    update = sheet().cards()->updateButton();
    EXPECT_EQ(update->text(), "处理中");
    EXPECT_FALSE(update->isEnabled());
    for (QAbstractButton* button : sheet().findChildren<QAbstractButton*>()) {
        // isHidden() is true only for widgets hidden themselves. A button that is merely scrolled
        // out of view is still checked.
        if (button->isHidden() || button == update) continue;
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    }
}

TEST_F(SettingsSheetViewTest, SwitchesFollowTheModelAndCallItsSetters) {
    AppModel& m = makeModel();
    auto* diagnostics = rowTitled<LabeledSwitch>(&sheet(), "诊断日志");
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_EQ(diagnostics->toggle()->isChecked(), *m.diagnosticsEnabled);
    // A plain bool copy of the value before the click. The expectations below are written relative
    // to it, so they hold whichever way the setting starts.
    const bool before = m.diagnosticsEnabled;
    QTest::mouseClick(diagnostics->toggle(), Qt::LeftButton);
    // The model has changed before any flush: the click calls the setter directly, and the refresh
    // is needed only to bring the widgets up to date.
    EXPECT_EQ(*m.diagnosticsEnabled, !before);
    EXPECT_EQ(m.statusMessage.get(), before ? "诊断日志已关闭。" : "诊断日志已开启。");
    flush();
    EXPECT_EQ(diagnostics->toggle()->isChecked(), !before);
    EXPECT_EQ(sheet().footerLabel()->toolTip(), QString::fromStdString(m.statusMessage));
}

TEST_F(SettingsSheetViewTest, ShowingReadsTrustFirstThenTheLoginItem) {
    AppModel& m = makeModel();
    // Registers the login item for real; the next line then sets only the model's copy to false.
    // Trust is set up the same way, so both stored values are out of date and opening the sheet
    // has to correct them.
    ASSERT_TRUE(m.setLaunchAtLogin(true));
    m.launchAtLoginEnabled = false;
    accessibility->setTrusted(true);
    m.advancedListeningAuthorized = false;
    // Each will-change comes before its field is stored: what is stored already shows the order.
    std::vector<std::pair<bool, bool>> seen;
    // Runs just before a field changes, so each entry holds the values from before that change, as
    // (trust, login item).
    auto subscription = m.objectWillChange.subscribe(
        [&] { seen.emplace_back(*m.advancedListeningAuthorized, *m.launchAtLoginEnabled); });
    sheet();
    // Ends the recording, so nothing that happens later can add entries.
    subscription.reset();
    // At least two, because other fields may announce changes too; only the first two entries
    // matter for the order.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::pair(false, false));
    // Trust is already stored while the login item is still about to change. Had the login item
    // been read first, this entry would be (false, true).
    EXPECT_EQ(seen[1], std::pair(true, false));
    EXPECT_TRUE(m.advancedListeningAuthorized);
    EXPECT_TRUE(m.launchAtLoginEnabled);
}

TEST_F(SettingsSheetViewTest, TheRootViewPresentsItAndClosingLeavesTheFlagFalse) {
    AppModel& m = makeModel();
    RootView root(m);
    root.resize(1040, 640);
    root.show();
    flush();
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);
    m.isSettingsPresented = true;
    flush();
    ASSERT_EQ(root.presentedSheet(), RootView::Sheet::settings);
    // qobject_cast gives null if the dialog holds another kind of view, which the next line turns
    // into a test failure instead of a crash.
    auto* shown = qobject_cast<SettingsSheetView*>(root.sheetDialog()->content());
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
    flush();
    // Closing has to clear the flag as well as remove the sheet. If the flag stayed true, setting
    // it to true again below would not be a new request.
    EXPECT_FALSE(m.isSettingsPresented);
    EXPECT_EQ(root.presentedSheet(), RootView::Sheet::none);

    // Escape (the dialog's own dismissal) writes the flag back the same way.
    m.isSettingsPresented = true;
    flush();
    ASSERT_EQ(root.presentedSheet(), RootView::Sheet::settings);
    root.sheetDialog()->reject();
    flush();
    EXPECT_FALSE(m.isSettingsPresented);
}

}  // namespace
}  // namespace nuvek::test
