// The window switcher on a real X server with openbox: a Command-Tab session over real client
// windows raises and focuses the chosen one. Keys reach the switcher through the session's taps;
// its scans and main-queue steps run on virtual time while the window manager acts in real time.

#include <gtest/gtest.h>

#include "WindowDesktopFixture.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualSerialQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "support/VirtualTime.h"
#include "switcher/ClassicTabSwitcher.h"

namespace nuvek::test {
namespace {

constexpr std::uint64_t command = ClassicTabSwitcher::commandFlag;

// Joins the real X11 window parts to simulated taps and a hand-driven scan queue, so a test
// decides when keys, scans and main-queue steps happen. Only the window manager's answers have to
// be waited for.
class SwitcherOnX11 : public WindowDesktopFixture {
  protected:
    void SetUp() override {
        WindowDesktopFixture::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the
        // switcher would be built on window parts that were never created.
        if (IsSkipped()) return;
        ClassicTabSwitcher::Services services;
        services.clock = time.clock;
        // An aliasing pointer with an empty owner: it points at the fixture's queue but never
        // deletes it. The queue therefore has to outlive the switcher.
        services.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &time.queue);
        services.accessibility = std::make_shared<SimAccessibility>(true);
        services.eventTaps = taps;
        services.threads = std::make_shared<SystemThreadFactory>();
        services.candidateQueue = scans;
        services.windowAccess = WindowAccess(WindowAccess::Services{
            x11Workspace, elements, windowList, nullptr, nullptr, time.clock});
        services.collationLocale = "en_US";
        ClassicTabSwitcher::Callbacks callbacks;
        callbacks.onStateChange = [this](const ClassicTabSwitcherHUDState& s) {
            states.push_back(s);
        };
        switcher = std::make_unique<ClassicTabSwitcher>(std::move(services), std::move(callbacks));
    }
    void TearDown() override { switcher.reset(); }

    // Goes on until both queues are idle in the same pass, since a step on one may hand work to
    // the other. The main queue gets its turn only once a drain finds no scans left.
    void finishScans() {
        while (scans->drain() > 0 || time.queue.runReady() > 0) {
        }
    }
    void post(EventType type, std::int64_t key, std::uint64_t flags) {
        static_cast<void>(taps->post(InputEvent::keyboard(type, key, flags)));
    }
    // Needs at least one recorded state, as back() on an empty vector is undefined. An index out
    // of range, a negative one included, makes at() throw.
    std::string shownTitle() const {
        const auto& s = states.back();
        return s.apps.at(static_cast<std::size_t>(s.selectedIndex)).windowTitle;
    }

    VirtualTime time;
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>();
    std::shared_ptr<ManualSerialQueue> scans = std::make_shared<ManualSerialQueue>();
    std::vector<ClassicTabSwitcherHUDState> states;
    std::unique_ptr<ClassicTabSwitcher> switcher;
};

TEST_F(SwitcherOnX11, CommittingASessionRaisesAndFocusesTheChosenClientWindow) {
    const auto editor = startClient("Editor", {"notes.txt", "todo.txt"});
    const auto viewer = startClient("Viewer", {"photo.png"});
    ASSERT_TRUE(settles([&] { return isActive(viewer->windows()[0]); }));
    ASSERT_EQ(switcher->start(), ClassicTabSwitcherStartResult::running());
    finishScans();

    // Key code 55 is Command and 48 is Tab: the modifier goes down first, then the Tab press opens
    // the session.
    post(EventType::flagsChanged, 55, command);
    post(EventType::keyDown, 48, command);
    time.queue.runReady();
    ASSERT_TRUE(switcher->isSessionActive());
    // Steps on until the wanted title is selected, so the test does not depend on how many presses
    // that takes. The limit of five turns a title that never shows up into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 5 && shownTitle() != "notes.txt"; ++i) {
        post(EventType::keyDown, 48, command);
        time.advance(0.03);
    }
    ASSERT_EQ(shownTitle(), "notes.txt");
    // The same key with no flags left is Command being released, which commits the selection.
    post(EventType::flagsChanged, 55, 0);
    time.queue.runReady();

    const xcb_window_t notes = editor->windows()[0];
    EXPECT_TRUE(settles([&] {
        // Each poll also moves virtual time on, because steps the switcher has scheduled would
        // otherwise stand still while openbox works in real time. The last entry of the stacking
        // order is the topmost window.
        time.advance(0.01);
        const auto stacking = clients->stackingOrder();
        return isActive(notes) && !stacking.empty() && stacking.back() == notes;
    })) << "the chosen window is not in front";
}

}  // namespace
}  // namespace nuvek::test
