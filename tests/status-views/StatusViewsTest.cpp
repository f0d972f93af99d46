// The system status page, the sleep panel and the sleep sheet, offscreen over the twins.

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "settings/views/SettingsStatusRow.h"
#include "shell/ModuleNames.h"
#include "status/views/KeepAwakeSettingsPanel.h"
#include "status/views/KeepAwakeSheetView.h"
#include "status/views/SystemStatusDetailLine.h"
#include "status/views/SystemStatusMetricCard.h"
#include "status/views/SystemStatusPanelView.h"
#include "support/ui/UiFixture.h"
#include "ui/HostedViews.h"
#include "ui/ModelRefresh.h"
#include "ui/RootView.h"
#include "ui/SheetDialog.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek::test {
namespace {

// Holds the model's refresh and the window for the page tests. `window_` is declared after
// `refresh_` and so destroyed before it, which keeps the refresh alive for as long as the page
// that was given it.
class StatusViews : public UiFixture {
  protected:
    // Where the screenshots go: beside the test program, in the build folder.
    static QString shot(const char* name) {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
    }
    // The model comes first, because the refresh is attached to its change signal.
    void SetUp() override {
        makeModel();
        refresh_ = std::make_unique<ModelRefresh>(ModelFixture::model().objectWillChange);
    }
    AppModel& model() { return ModelFixture::model(); }
    // The page in a window of its own, shown.
    SystemStatusPanelView& showPage() {
        // The window owns the page, so the returned reference lasts only while `window_` holds
        // this window; a second call replaces it.
        window_ = std::make_unique<QWidget>();
        window_->resize(900, 640);
        auto* layout = new QVBoxLayout(window_.get());
        QWidget* page =
            HostedViews::modulePage(ModuleNames::systemStatus, model(), *refresh_, window_.get());
        EXPECT_NE(page, nullptr);
        layout->addWidget(page);
        window_->show();
        flush();
        return *static_cast<SystemStatusPanelView*>(page);
    }
    // Advancing the virtual clock fires what is due, and the flush then lets the widgets catch up,
    // so labels can be read straight afterwards.
    void tick(double seconds) {
        time.advance(seconds);
        flush();
    }

    std::unique_ptr<ModelRefresh> refresh_;
    std::unique_ptr<QWidget> window_;
};

TEST_F(StatusViews, ThePageBeforeItsFirstSampleShowsZeros) {
    model();
    ModelRefresh refresh(model().objectWillChange);
    SystemStatusPanelView page(model(), refresh);  // built, not shown: nothing sampled yet
    // Building the page must not read the statistics; sampling starts with showing it.
    EXPECT_EQ(systemStatistics->memoryReadings, 0);
    EXPECT_EQ(page.downloadCard()->valueLabel()->text(), "0 KB/s");
    EXPECT_EQ(page.uploadCard()->valueLabel()->text(), "0 KB/s");
    EXPECT_EQ(page.memoryCard()->valueLabel()->text(), "0%");
    EXPECT_EQ(page.memoryCard()->detailLabel()->text(), "0 KB / 0 KB");
    EXPECT_EQ(page.pressurePill()->text(), "正常");
    EXPECT_EQ(page.pressurePill()->color(), Theme::teal());
    EXPECT_EQ(page.updateTimeLabel()->text(), "更新 --:--:--");
    EXPECT_EQ(page.memoryBar()->value(), 0);
}

TEST_F(StatusViews, ShowingSamplesOnceAndStartsOneTimerHidingStopsIt) {
    // The counters start at zero, which makes the sample taken on showing the baseline for the
    // first rate.
    systemStatistics->interfaces = {{"eth0", true, true, false, SystemStatistics::ByteCounters{}}};
    systemStatistics->total = 16ULL << 30;
    systemStatistics->page = 4096;
    // Counted in pages of 4096 bytes: 12 GB of app memory, 1 GB wired and 512 MB compressed.
    // Together they are 13.5 of 16 GB, or 84.375 %, shown as 84%, and 2.5 GB remain available.
    systemStatistics->pages = SystemStatistics::PageCounts{
        (12ULL << 30) / 4096, (1ULL << 30) / 4096, (512ULL << 20) / 4096};
    SystemStatusPanelView& page = showPage();
    EXPECT_EQ(systemStatistics->memoryReadings, 1);

    // Rates are the difference between two samples over the time between them. In one second
    // 1,500,000 bytes give 1.5 MB/s, in steps of 1000, while the memory sizes use steps of 1024.
    systemStatistics->interfaces[0].counters = SystemStatistics::ByteCounters{1'500'000, 999};
    tick(1);
    EXPECT_EQ(systemStatistics->memoryReadings, 2);
    EXPECT_EQ(page.downloadCard()->valueLabel()->text(), "1.5 MB/s");
    EXPECT_EQ(page.uploadCard()->valueLabel()->text(), "999 B/s");
    EXPECT_EQ(page.memoryCard()->valueLabel()->text(), "84%");
    EXPECT_EQ(page.memoryCard()->detailLabel()->text(), "13.5 GB / 16.0 GB");
    EXPECT_EQ(page.pressurePill()->text(), "偏高");
    EXPECT_EQ(page.pressurePill()->color(), Theme::amber());
    EXPECT_NE(page.updateTimeLabel()->text(), "更新 --:--:--");
    ASSERT_EQ(page.detailLines().size(), 5u);
    const char* titles[] = {"已用", "可用", "App 内存", "联动内存", "压缩"};
    const char* values[] = {"13.5 GB", "2.5 GB", "12.0 GB", "1.0 GB", "512.0 MB"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(page.detailLines()[i]->title(), titles[i]);
        EXPECT_EQ(page.detailLines()[i]->value(), values[i]);
    }
    EXPECT_EQ(page.detailLines()[0]->tint(), Theme::amber());
    EXPECT_TRUE(render(*window_).save(shot("status-page.png")));

    page.hide();
    page.show();  // showing again: one sample, still one timer
    EXPECT_EQ(systemStatistics->memoryReadings, 3);
    // A second timer left over from the first showing would take two samples here and bring the
    // count to 5.
    tick(1);
    EXPECT_EQ(systemStatistics->memoryReadings, 4);

    page.hide();
    // Five timer periods pass while hidden, and none may read.
    tick(5);
    EXPECT_EQ(systemStatistics->memoryReadings, 4);
}

TEST_F(StatusViews, ThePanelIdleAndRunning) {
    KeepAwakeSettingsPanel panel(model(), *refresh_);
    panel.show();
    flush();
    EXPECT_EQ(panel.sessionRow()->pill()->text(), "未开启");
    EXPECT_EQ(panel.sessionRow()->pill()->color(), Theme::muted());
    EXPECT_TRUE(panel.endButton()->isHidden());
    // One indefinite session, set apart by the accent tint, and five timed ones.
    ASSERT_EQ(panel.durationButtons().size(), 6u);
    EXPECT_EQ(panel.durationButtons()[0]->text(), "无限期");
    EXPECT_EQ(panel.durationButtons()[0]->tint(), Theme::accent());
    EXPECT_EQ(panel.durationButtons()[5]->text(), "8 小时");
    EXPECT_EQ(panel.durationButtons()[5]->tint(), Theme::teal());

    panel.durationButtons()[0]->click();
    flush();
    EXPECT_TRUE(*model().keepAwakeEnabled);
    EXPECT_EQ(panel.sessionRow()->pill()->text(), "无限期");
    EXPECT_EQ(panel.sessionRow()->pill()->color(), Theme::teal());
    EXPECT_FALSE(panel.endButton()->isHidden());

    // Clicked while the indefinite session still runs. After one second 1799 of 1800 seconds are
    // left, hence 29 minutes 59 seconds.
    panel.durationButtons()[1]->click();  // 30 minutes, replacing it
    tick(1);
    EXPECT_EQ(panel.sessionRow()->pill()->text(), "剩余 29 分 59 秒");

    panel.endButton()->click();
    flush();
    EXPECT_FALSE(*model().keepAwakeEnabled);
    EXPECT_EQ(*model().statusMessage, "永不睡眠已关闭。");
    EXPECT_TRUE(panel.endButton()->isHidden());

    // The display switch with no session: only the stored option changes.
    panel.displaySwitch()->toggle()->click();
    flush();
    EXPECT_TRUE(*model().keepAwakePreventDisplaySleep);
    EXPECT_TRUE(panel.displaySwitch()->toggle()->isChecked());
    // With no session there is nothing to hold the display awake for, so no call goes out. The
    // message below is still the one from ending the session, as the switch writes none of its
    // own.
    EXPECT_TRUE(powerAssertions->calls().empty());
    EXPECT_EQ(*model().statusMessage, "永不睡眠已关闭。");
}

TEST_F(StatusViews, TheStepperKeepsToOneToTwelveAndNamesTheCustomButton) {
    KeepAwakeSettingsPanel panel(model(), *refresh_);
    panel.show();
    flush();
    Stepper* stepper = panel.hoursStepper();
    EXPECT_EQ(panel.hoursLabel()->text(), "自定义 3 小时");
    EXPECT_EQ(panel.customButton()->accessibleName(), "开启自定义 3 小时");
    // Nine presses take 3 to 12; the other six meet a disabled button and must change nothing. The
    // flush after each press lets the button follow the model before the next.
    for (int press = 0; press < 15; ++press) {
        stepper->incrementButton()->click();
        flush();
    }
    EXPECT_EQ(*model().keepAwakeCustomHours, 12);
    EXPECT_FALSE(stepper->incrementButton()->isEnabled());
    EXPECT_EQ(panel.customButton()->accessibleName(), "开启自定义 12 小时");
    for (int press = 0; press < 15; ++press) {
        // The way down goes through the keyboard, sent to the stepper itself. Eleven presses reach
        // 1, and the remaining four must not go below it.
        QTest::keyClick(stepper, Qt::Key_Down);
        flush();
    }
    EXPECT_EQ(*model().keepAwakeCustomHours, 1);
    EXPECT_FALSE(stepper->decrementButton()->isEnabled());
    EXPECT_EQ(panel.hoursLabel()->text(), "自定义 1 小时");
    EXPECT_EQ(stepper->accessibleName(), "自定义 1 小时");

    // Starts a session with the hours the stepper now holds. No time passes before the text is
    // read, so the full hour is still left.
    panel.customButton()->click();
    flush();
    EXPECT_EQ(*model().keepAwakeStatusText, "剩余 1 小时 0 分");
}

TEST_F(StatusViews, TheSheetIsPresentedOnEveryRequestAtItsSize) {
    model();
    RootView root(model());
    root.resize(1000, 700);
    root.show();
    flush();
    // The second round shows that a closed sheet can be requested again. The first round ends the
    // session it started, so both rounds open on "未开启".
    for (int request = 0; request < 2; ++request) {
        model().showSleepPanel();
        flush();
        ASSERT_TRUE(root.isKeepAwakePresented()) << request;
        auto* dialog = root.findChild<SheetDialog*>();
        ASSERT_NE(dialog, nullptr);
        auto* sheet = qobject_cast<KeepAwakeSheetView*>(dialog->content());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->size(), QSize(520, 420));
        EXPECT_EQ(sheet->statusLabel()->text(), "未开启");
        if (request == 0) {
            // The label in the sheet's own head must follow a session started from the panel
            // inside it.
            sheet->panel()->durationButtons()[0]->click();
            flush();
            EXPECT_EQ(sheet->statusLabel()->text(), "无限期");
            EXPECT_TRUE(render(*sheet).save(shot("keep-awake-sheet.png")));
            sheet->panel()->endButton()->click();
            flush();
        }
        sheet->closeButton()->click();  // closing ends nothing else
        flush();
        EXPECT_FALSE(root.isKeepAwakePresented());
    }
}

}  // namespace
}  // namespace nuvek::test
