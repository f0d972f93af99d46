/*
 * Tests the volume panel and the presenter that decides when to use it, with time under the test's
 * control. A show is queued rather than done at once, so tests call show, run the ready work, and
 * then read PanelState, which the fake panel fills in. That state belongs to the fixture and
 * outlives both the panel and the HUD. The presenter tests add a notification centre, a simulated
 * workspace and an events log on disk, and check that these agree with what the panel did.
 */
#include <gtest/gtest.h>

#include "support/EventsLogLines.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/LocalNotificationCenter.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SimWorkspace.h"
#include "scroll/VolumeFeedbackPresenter.h"
#include "scroll/VolumeOverlayHUD.h"
#include "shell/AppDiagnostics.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualTime.h"

namespace nuvek::test {
namespace {

// The aliasing constructor with an empty owner gives a pointer that refers to the queue but never
// deletes it. The queue must therefore outlive every holder; here it is part of the fixture's
// VirtualTime.
std::shared_ptr<MainQueue> unowned(MainQueue& queue) {
    return std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue);
}

// The second rectangle is the usable part, with 20 points taken off at the low y edge. A 1920 by
// 1080 screen at y 0 gets a usable area that starts at y 20 and is 1060 high.
ScreenInfo screen(double x, double y, double width, double height) {
    return {{x, y, width, height}, {x, y + 20, width, height - 20}};
}

// The fields are public and read afresh on each call, so a test can move the mouse or remove
// screens between two shows.
class TestScreens final : public Screens {
  public:
    std::vector<ScreenInfo> screens() const override { return all; }
    std::optional<ScreenInfo> mainScreen() const override { return main; }
    std::optional<ScreenPoint> mouseLocation() const override { return mouse; }

    std::vector<ScreenInfo> all;
    std::optional<ScreenInfo> main;
    std::optional<ScreenPoint> mouse;
};

// The panel's state as the user would see it; its fade runs on the virtual clock.
struct PanelState {
    // Counts constructions, so a test can tell a reused panel from a new one.
    int made = 0;
    double volume = -1;
    double x = 0, y = 0;
    double alpha = 0;
    bool visible = false;
    bool fading = false;
};

class TestPanel final : public VolumeHUDPanel {
  public:
    TestPanel(PanelState& state, MainQueue& queue) : state_(state), queue_(queue) { ++state_.made; }
    double width() const override { return 220; }
    double height() const override { return 76; }
    bool setVolume(double percent) override {
        state_.volume = percent;
        return true;
    }
    void setFrameOrigin(double x, double y) override {
        state_.x = x;
        state_.y = y;
    }
    // Setting the alpha interrupts a fade: with fading cleared, the timer started by fadeOut no
    // longer forces the alpha to 0.
    void setAlpha(double alpha) override {
        state_.alpha = alpha;
        state_.fading = false;
    }
    void orderFront() override { state_.visible = true; }
    void orderOut() override { state_.visible = false; }
    void fadeOut(double seconds, std::function<void()> completion) override {
        state_.fading = true;
        // The completion runs at the end of the time even if the fade was interrupted. The HUD
        // must then decide for itself whether the panel may still be hidden.
        fade_ = queue_.after(seconds, [this, completion = std::move(completion)] {
            if (state_.fading) state_.alpha = 0;
            state_.fading = false;
            completion();
        });
    }

  private:
    PanelState& state_;
    MainQueue& queue_;
    WorkItemRef fade_;
};

class VolumeHUDTest : public ::testing::Test {
  protected:
    VolumeHUDTest() {
        screens->all = {screen(0, 0, 1440, 900), screen(1440, 0, 1920, 1080)};
        screens->mouse = ScreenPoint{100, 100};
    }
    VolumeOverlayHUD makeHUD() {
        // The factory captures the fixture, and each panel it makes writes to the same PanelState,
        // so a HUD must not outlive the fixture. The tests keep theirs as locals.
        return VolumeOverlayHUD(unowned(time.queue), screens,
                                [this] { return std::make_unique<TestPanel>(panel, time.queue); });
    }

    VirtualTime time;
    std::shared_ptr<TestScreens> screens = std::make_shared<TestScreens>();
    PanelState panel;
};

// The gap between the screens runs from x 1000 to 1100. At 1040 the distances are 40 and 60, so
// the first wins; at 1061 they are 61 and 39, so the second does; at 1050 both are 50 and list
// order decides.
TEST(VolumeHUDScreen, ChoosesTheNearestAmongGrownFramesElseAmongAllFirstOnATie) {
    const std::vector<ScreenInfo> two{screen(0, 0, 1000, 800), screen(1100, 0, 1000, 800)};
    struct Case {
        ScreenPoint point;
        std::size_t expected;
    };
    const Case cases[] = {
        {{500, 400}, 0},    // inside
        {{1004, 400}, 0},   // 4 points outside the first's edge: still on it
        {{1096, 400}, 1},   // 4 points outside the second's edge
        {{1040, 400}, 0},   // between both, nearer the first
        {{1061, 400}, 1},   // nearer the second
        {{1050, 400}, 0},   // a tie: the first listed
        {{-300, -300}, 0},  // outside everything: the nearest
        {{2500, 900}, 1},
    };
    for (const Case& c : cases) {
        const auto chosen = VolumeOverlayHUD::screenForPoint(two, c.point);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, two[c.expected]) << c.point.x << "," << c.point.y;
    }
    // Overlapping grown frames: the grown test picks both, distance decides.
    const std::vector<ScreenInfo> touching{screen(0, 0, 1000, 800), screen(1000, 0, 1000, 800)};
    // The point is 2 past the first screen's right edge but inside the second, at distance 0, so
    // being listed first does not help.
    EXPECT_EQ(VolumeOverlayHUD::screenForPoint(touching, {1002, 10}), touching[1]);
    // An empty list gives no screen instead of failing; the caller then has to fall back.
    EXPECT_EQ(VolumeOverlayHUD::screenForPoint({}, {0, 0}), std::nullopt);
}

TEST_F(VolumeHUDTest, ShowsLaterCentredOnTheMouseScreenAndFadesAfterTheLastShow) {
    auto hud = makeHUD();
    screens->mouse = ScreenPoint{2000, 500};
    hud.show(40);
    EXPECT_EQ(panel.made, 0);  // always later, on the main queue
    time.queue.runReady();
    EXPECT_EQ(panel.made, 1);
    EXPECT_EQ(panel.volume, 40);
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.alpha, 1);
    // The 220 by 76 panel is centred in the usable area of the second screen: x is 1440 + 1920/2 -
    // 220/2 = 2290, and y is 20 + 1060/2 - 76/2 = 512. Centring in the full frame would give 502
    // for y.
    EXPECT_EQ(panel.x, 1440 + 960 - 110);
    EXPECT_EQ(panel.y, 20 + 530 - 38);

    time.advance(0.3);
    // This second show comes at 0.3 s and must restart the wait; otherwise the panel would already
    // be fading at the 0.75 s check.
    hud.show(42);
    time.queue.runReady();
    time.advance(0.45);  // 0.75 s: the first show's wait has passed, the second's not
    EXPECT_FALSE(panel.fading);
    EXPECT_TRUE(panel.visible);
    time.advance(0.02);  // 0.46 s after the second show
    EXPECT_TRUE(panel.fading);
    // The fade began during the previous step, so another 0.16 s is enough to finish it and let
    // its completion hide the panel.
    time.advance(0.16);
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(panel.alpha, 0);
    EXPECT_EQ(panel.made, 1);  // kept for the next show
}

TEST_F(VolumeHUDTest, AShowDuringTheFadeKeepsThePanelForItsOwnWait) {
    auto hud = makeHUD();
    hud.show(10);
    time.queue.runReady();
    time.advance(0.46 + 0.08);  // halfway through the fade
    // Without a fade in progress, the rest would merely repeat the ordinary second show.
    ASSERT_TRUE(panel.fading);
    hud.show(12);
    time.queue.runReady();
    EXPECT_EQ(panel.alpha, 1);
    // The interrupted fade's completion still fires within this step. The HUD has to ignore it, or
    // the panel would vanish 0.1 s after being shown again.
    time.advance(0.1);  // the old fade's end: the panel stays
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.alpha, 1);
    // Together with the 0.1 s above, this makes 0.63 s since the second show: its full wait plus
    // its full fade.
    time.advance(0.36 + 0.17);
    EXPECT_FALSE(panel.visible);
}

TEST_F(VolumeHUDTest, WithoutScreensTheMainOneElseTheFrameStays) {
    screens->all.clear();
    screens->main = screen(0, 0, 800, 600);
    auto hud = makeHUD();
    hud.show(5);
    time.queue.runReady();
    EXPECT_EQ(panel.x, 400 - 110);
    screens->main.reset();
    // A marker that centring would not produce here: if it is still there after the show, the
    // panel was not moved. Having no screen must not stop the panel from appearing.
    panel.x = -1;
    hud.show(6);
    time.queue.runReady();
    EXPECT_EQ(panel.x, -1);
    EXPECT_TRUE(panel.visible);
}

// Builds on the HUD fixture because the presenter drives a real VolumeOverlayHUD. AppDiagnostics
// is configured globally, so each test sets it up and resets it.
class VolumePresenterTest : public VolumeHUDTest {
  protected:
    VolumePresenterTest() {
        AppDiagnosticsConfig config = inlineEventsLog(time.clock, folder.paths());
        config.defaults = std::make_shared<MemoryUserDefaults>();
        AppDiagnostics::configure(std::move(config));
        observation = centre.addObserver("cn.vorn.nuvek.hotkeys.showVolumeFeedback",
                                         [this](const Notification& n) { posted.push_back(n); });
    }
    // The reset happens before the members are destroyed, while the folder and the clock given to
    // the diagnostics still exist.
    ~VolumePresenterTest() override { AppDiagnostics::reset(); }
    std::string lastLogLine() const {
        const std::string log = readTextFile(folder.paths().logs / "nuvek-hotkeys" / "events.log");
        // The log grows with each case, so the search runs from the end. What precedes the event
        // name on the line is dropped. If no newline follows, substr simply stops at the end of
        // the text.
        const auto start = log.rfind("volume_feedback_presented");
        return start == std::string::npos ? "" : log.substr(start, log.find('\n', start) - start);
    }

    TemporaryFolder folder;
    LocalNotificationCenter centre;
    SimWorkspace workspace;
    std::vector<Notification> posted;
    // Declared last and so destroyed first, while the centre and the list its callback appends to
    // are still alive.
    ObserverToken observation;
};

// The panel is left out in just one combination: the indicator exists, the app is active and it is
// not hidden. An available indicator is still called in the other rows, which is why
// systemUI=requested can appear beside hud=true.
TEST_F(VolumePresenterTest, TheOwnPanelShowsWhereTheSystemIndicatorIsAbsentOrUnseen) {
    struct Case {
        bool indicator, active, hidden;
        bool hud;
        const char* logLine;
    };
    const Case cases[] = {
        {false, true, false, true,
         "volume_feedback_presented appActive=true appHidden=false hud=true source=hotcorner "
         "statusItem=requested systemUI=unavailable volume=42.4"},
        {true, true, false, false,
         "volume_feedback_presented appActive=true appHidden=false hud=false source=hotcorner "
         "statusItem=requested systemUI=requested volume=42.4"},
        {true, false, false, true,
         "volume_feedback_presented appActive=false appHidden=false hud=true source=hotcorner "
         "statusItem=requested systemUI=requested volume=42.4"},
        {true, true, true, true,
         "volume_feedback_presented appActive=true appHidden=true hud=true source=hotcorner "
         "statusItem=requested systemUI=requested volume=42.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        RunningApplication self;
        self.isActive = c.active;
        self.isHidden = c.hidden;
        workspace.setCurrentApplication(self);
        int indicatorShown = 0;
        const SystemVolumeSettingsAlert alert =
            c.indicator ? SystemVolumeSettingsAlert([&] { ++indicatorShown; })
                        : SystemVolumeSettingsAlert();
        // Clears what the previous case left, since a panel still marked visible would satisfy the
        // next check by itself.
        panel = PanelState{};
        posted.clear();
        auto hud = makeHUD();
        VolumeFeedbackPresenter::show(42.4, alert, hud, "hotcorner", centre, workspace);
        time.queue.runReady();
        EXPECT_EQ(indicatorShown, c.indicator ? 1 : 0);
        EXPECT_EQ(panel.visible, c.hud);
        ASSERT_EQ(posted.size(), 1u);
        // The notification carries the volume unrounded, and exactly one is posted whether or not
        // the panel is shown.
        EXPECT_EQ(posted[0].userInfo,
                  (UserInfo{{"volume", 42.4}, {"source", std::string("hotcorner")}}));
        EXPECT_EQ(lastLogLine(), c.logLine);
    }
}

}  // namespace
}  // namespace nuvek::test
