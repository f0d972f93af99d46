#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppModel.h"
#include "platform/sim/SimScrollEventPoster.h"
#include "scroll/ScrollEngine.h"
#include "support/DesktopModelFixture.h"

namespace nuvek::test {
namespace {

class ScrollEngineModelTest : public DesktopModelFixture {
  protected:
    AppModel& startModel() {
        AppModelEnvironment env = desktopEnvironment(false);
        env.scrollEventPoster = poster;
        AppModel& m = makeDesktopModel(std::move(env));
        m.start();
        time.queue.runReady();
        return m;
    }
    static InputEvent wheel() {
        InputEvent event;
        event.type = EventType::scrollWheel;
        event.scroll.deltaAxis1 = 1;
        event.location = {700, 450};
        return event;
    }
    // The wheel's taps among the model's others (phrases, switcher).
    std::size_t wheelTaps(bool liveOnly) const {
        std::size_t count = 0;
        for (const auto& tap : liveOnly ? taps->liveTaps() : taps->taps()) {
            if (tap->watches(EventType::scrollWheel)) ++count;
        }
        return count;
    }
    std::shared_ptr<SimScrollEventPoster> poster = std::make_shared<SimScrollEventPoster>(taps);
};

// The status line tells the running path in order: the reload's success, the switch's own text
// over it, and the engine's recovery notice last, once the main queue has run.
TEST_F(ScrollEngineModelTest, TheRunningPathsTextsComeInOrderWithTheRecoveryNoticeLast) {
    AppModel& m = startModel();
    EXPECT_FALSE(*m.scrollEngineRunning);
    EXPECT_TRUE(taps->post(wheel()));

    m.setScrollEngineEnabled(true);
    EXPECT_TRUE(*m.scrollEngineRunning);
    EXPECT_EQ(m.scrollEngineText(), "滚动运行中");
    EXPECT_EQ(*m.statusMessage, "鼠标滚动插件已启用：只接管鼠标滚轮，触控板保持系统原样。");
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, "鼠标滚动插件已启用：只接管鼠标滚轮，触控板保持系统原样。");
    EXPECT_FALSE(taps->post(wheel()));  // the engine's now

    m.reloadScrollEngine();
    EXPECT_EQ(*m.statusMessage, "内置滚动引擎已启用。");
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, std::string(ScrollEngine::recoveredText));

    m.setMouseVolumePluginEnabled(true);
    EXPECT_EQ(*m.statusMessage, "鼠标音量插件已启用：鼠标移到屏幕右上角热区，滚轮可调音量。");
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, std::string(ScrollEngine::recoveredText));
    EXPECT_EQ(wheelTaps(false), 1u);  // the one tap all along

    // Trust lost: the engine stops and its notice reaches the status line.
    accessibility->setTrusted(false);
    m.reloadScrollEngine();
    EXPECT_FALSE(*m.scrollEngineRunning);
    EXPECT_EQ(m.scrollEngineText(), "滚动未运行");
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, std::string(ScrollEngine::accessibilityText));
    EXPECT_TRUE(taps->post(wheel()));

    accessibility->setTrusted(true);
    m.setScrollEngineEnabled(false);
    m.setMouseVolumePluginEnabled(false);
    EXPECT_FALSE(*m.scrollEngineRunning);
    EXPECT_EQ(wheelTaps(true), 0u);
}

}  // namespace
}  // namespace nuvek::test
