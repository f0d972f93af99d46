// The primary item with its volume flash, the memory item, the status menu and the timer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/NotificationNames.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

using Font = StatusItem::Font;
using Look = StatusItem::Look;

// The primary item at rest: no title, no tooltip and zero length. Tests compare the whole Look
// with it, so a flash that leaves even its font or width behind fails.
const Look idle{"", 0.0, Font{1, Font::Weight::regular, false}, ""};

class StatusItemsTest : public ShellFixture {
  protected:
    // Dereferences the lookup, so it needs bootstrapped() to have run first. memoryItem() returns
    // the pointer instead, because that item can be absent while the network speed plugin is on.
    const StatusItem& primary() { return *item(AppDelegate::primaryStatusItemAutosaveName); }
    const StatusItem* memoryItem() { return item(AppDelegate::memoryStatusItemAutosaveName); }
    // Goes through the local notification centre rather than calling the delegate, so the reading
    // of the loosely typed user info is tested too.
    void feedback(UserInfo info) {
        local->post(std::string(NotificationNames::showVolumeFeedback), info);
    }
};

TEST_F(StatusItemsTest, PrimaryItemStartsInvisibleWithTheStatusMenu) {
    bootstrapped();
    EXPECT_EQ(primary().look(), idle);
    EXPECT_FALSE(primary().clickAction());
    EXPECT_EQ(primary().menu(), statusMenuDescription(false, false));
    EXPECT_EQ(logLinesNamed("status_item_volume_started"),
              std::vector<std::string>{
                  "status_item_volume_started "
                  "autosaveName=cn.vorn.nuvek.hotkeys.primaryStatusItem.v2 enabled=false "
                  "mode=native_button"});
}

TEST_F(StatusItemsTest, VolumeFlashShowsTheRoundedPercentThenGoesIdleAfterNineTenths) {
    bootstrapped();
    // 99.5 rounds up to 100. The four characters of "100%" get a length of 56, while the two of
    // "7%" below get 48.
    feedback({{"volume", 99.5}, {"source", std::string("hotcorner")}});
    EXPECT_EQ(primary().look(),
              (Look{"100%", 56.0, Font{13, Font::Weight::semibold, true}, "当前音量：100%"}));
    time.advance(0.5);
    // The second flash comes 0.5 s after the first and has to restart the 0.9 s wait. If the first
    // deadline still held, the item would go idle 0.4 s from here and the check after 0.899 s
    // would fail. It names no source, so its log line says "unknown".
    feedback({{"volume", 7.0}});
    EXPECT_EQ(primary().look(),
              (Look{"7%", 48.0, Font{13, Font::Weight::semibold, true}, "当前音量：7%"}));
    time.advance(0.899);
    EXPECT_EQ(primary().look().title, "7%");
    time.advance(0.001);
    EXPECT_EQ(primary().look(), idle);
    EXPECT_FALSE(delegate().isVolumeFlashPending());

    const auto flashes = logLinesNamed("volume_feedback_status_item_flash");
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_NE(flashes[0].find(" source=hotcorner volume=100%"), std::string::npos) << flashes[0];
    EXPECT_NE(flashes[1].find(" source=unknown volume=7%"), std::string::npos) << flashes[1];
}

TEST_F(StatusItemsTest, LongTextsUseTheSmallerFontAndNegativeZeroReadsZero) {
    bootstrapped();
    // Rounds to "12345%", six characters: the font drops from 13 to 11 points while the length
    // stays at 56.
    delegate().flashStatusItemVolume(12345.4, "test");
    EXPECT_EQ(primary().look().font.pointSize, 11);
    EXPECT_EQ(primary().look().length, 56.0);
    // -0.4 rounds to negative zero, which would print as "-0" if the sign were kept.
    delegate().flashStatusItemVolume(-0.4, "test");
    EXPECT_EQ(primary().look().title, "0%");
    EXPECT_EQ(primary().look().length, 48.0);
}

TEST_F(StatusItemsTest, VolumeThatIsNotAFiniteNumberIsIgnored) {
    bootstrapped();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In turn: no volume at all, a string, a boolean, then the three non-finite doubles. The
    // string is not parsed as 42 and the boolean is not taken for 1. None of them may change the
    // look or write a flash line.
    for (const UserInfo& info : std::vector<UserInfo>{{},
                                                      {{"volume", std::string("42")}},
                                                      {{"volume", true}},
                                                      {{"volume", nan}},
                                                      {{"volume", inf}},
                                                      {{"volume", -inf}}}) {
        feedback(info);
        EXPECT_EQ(primary().look(), idle);
    }
    EXPECT_TRUE(logLinesNamed("volume_feedback_status_item_flash").empty());
}

TEST_F(StatusItemsTest, MemoryItemShowsPercentAndFiguresAndOpensTheStatusPage) {
    bootstrapped();
    const StatusItem* item = memoryItem();
    ASSERT_NE(item, nullptr);
    // 10.5 of 16 GB is 65.6 percent, shown as 66.
    EXPECT_EQ(item->look().title, "M66%");
    EXPECT_EQ(item->look().tooltip, "内存 10.5 GB / 16.0 GB · 正常");
    EXPECT_FALSE(item->look().length.has_value());
    EXPECT_EQ(item->look().font, (Font{11, Font::Weight::medium, true}));

    statistics->total = 1000;  // over-reporting is capped at the total
    // With a page size of one byte the page counts are byte counts: 2000 bytes in use against a
    // total of 1000, which without the cap would read 200 percent.
    statistics->page = 1;
    statistics->pages = SystemStatistics::PageCounts{2000, 0, 0};
    // One second brings one timer tick. The checks below read through the pointer taken before it,
    // so the tick has to update the existing item rather than replace it.
    time.advance(1);
    EXPECT_EQ(item->look().title, "M100%");
    EXPECT_EQ(item->look().tooltip, "内存 1 KB / 1 KB · 紧张");

    // Unlike the primary item, this one has a click action. Choosing it selects the status page
    // and shows the window.
    statusBar->choose(*item, *item->clickAction());
    EXPECT_EQ(model().selectedModuleName.get(), "系统状态");
    EXPECT_TRUE(delegate().window()->isVisible());
}

TEST_F(StatusItemsTest, TimerTicksOnceAtOnceThenEverySecond) {
    bootstrapped();
    // Counted after start-up, so samples taken while starting are left out and three seconds must
    // add exactly three.
    const int atStart = memorySamples();
    time.advance(3);
    EXPECT_EQ(memorySamples() - atStart, 3);
}

TEST_F(StatusItemsTest, NetworkSpeedPluginReplacesTheMemoryItem) {
    installHelper("nuvek-network-speed-status");
    bootstrapped();
    model().networkSpeedPluginEnabled = true;
    // Posting the notification after changing the setting is what removes the item. Sampling must
    // stop with it: three more seconds add nothing to the count.
    local->post(std::string(NotificationNames::networkSpeedPluginVisibilityChanged));
    EXPECT_EQ(memoryItem(), nullptr);
    const int samples = memorySamples();
    time.advance(3);
    EXPECT_EQ(memorySamples(), samples);

    model().networkSpeedPluginEnabled = false;
    local->post(std::string(NotificationNames::networkSpeedPluginVisibilityChanged));
    // Looked up afresh, since the earlier item was removed. No time has passed since the
    // notification, so the title shows that the item is filled at once and does not wait for the
    // next tick.
    ASSERT_NE(memoryItem(), nullptr);
    EXPECT_EQ(memoryItem()->look().title, "M66%");
}

TEST_F(StatusItemsTest, PausingFromTheMenuChangesItsTitle) {
    bootstrapped();
    statusBar->choose(primary(), MenuAction::togglePaused);
    EXPECT_TRUE(model().isPaused.get());
    // The menu is read again after the choice, and the entry at index 7 now offers to enable the
    // hotkeys. An entry added above it shifts this index.
    EXPECT_EQ(primary().menu()->items.at(7).title, "启用后台快捷键");
}

}  // namespace
}  // namespace nuvek::test
