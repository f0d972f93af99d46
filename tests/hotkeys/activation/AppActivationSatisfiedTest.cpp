/*
 * Checks when an activation counts as done: the application is in front, not hidden, and its
 * window is on top. The first test runs a table of arrangements, each on an emptied desktop with a
 * new model, with and without accessibility trust. The second reads the reason logged with the
 * window check.
 */
#include <functional>

#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

class AppActivationSatisfiedTest : public ActivationFixture {};

TEST_F(AppActivationSatisfiedTest, FrontVisibleAndOnTopWithATrustedWindowCheck) {
    struct Case {
        const char* name;
        // Arranges application "A" (returned) and whatever else the case needs.
        std::function<RunningApplication()> arrange;
        // Whether accessibility access is granted, without which minimised windows cannot be told
        // from shown ones.
        bool trusted;
        bool satisfied;
    };
    const Case cases[] = {
        {"front with its window on top", [&] { return addApp("com.example.a", "A", true); }, true,
         true},
        {"not front",
         [&] {
             auto a = addApp("com.example.a", "A");
             addApp("com.example.b", "B", true);
             return a;
         },
         true, false},
        {"front but hidden",
         [&] {
             auto a = addApp("com.example.a", "A", true);
             workspace->setHidden(a.processIdentifier, true);
             return a;
         },
         true, false},
        {"every window minimised, trusted",
         [&] {
             // The last argument leaves out the window addApp would otherwise add, so the
             // minimised one is the only one.
             auto a = addApp("com.example.a", "A", true, false);
             addWindow(a.processIdentifier, true);
             return a;
         },
         true, false},
        {"every window minimised, untrusted",
         [&] {
             // The same arrangement as the case before but without trust. The window check cannot
             // be made, so being in front is enough.
             auto a = addApp("com.example.a", "A", true, false);
             addWindow(a.processIdentifier, true);
             return a;
         },
         false, true},
        {"no window at all, trusted", [&] { return addApp("com.example.a", "A", true, false); },
         true, false},
        {"another application's window above its first",
         [&] {
             // A is the front application, but B's window was added later and lies above it. The
             // stacking order is compared even without trust, so this fails where the untrusted
             // case before it passes.
             auto a = addApp("com.example.a", "A", true);
             auto b = addApp("com.example.b", "B", false, false);
             addWindow(b.processIdentifier);
             return a;
         },
         false, false},
        {"window too small for the on-screen list",
         [&] {
             // At 50 by 40 the window is missing from the on-screen list, so it has no place there
             // to compare with B's window. The accessibility check still finds it shown, and that
             // decides.
             auto a = addApp("com.example.a", "A", true, false);
             desktop->addWindow(SimDesktop::Window{a.processIdentifier, "小", {0, 0, 50, 40}});
             auto b = addApp("com.example.b", "B", false, false);
             addWindow(b.processIdentifier);
             return a;
         },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the windows and applications of the previous case. Leftovers could lie above A's
        // window and change the result.
        for (const auto& window : desktop->stackingOrder()) desktop->removeWindow(window);
        for (const auto& app : workspace->runningApplications()) {
            workspace->terminate(app.processIdentifier);
        }
        accessibility->setTrusted(c.trusted);
        AppModel& m = makeActivationModel();
        const RunningApplication a = c.arrange();
        EXPECT_EQ(m.appActivationIsSatisfied(a, true), c.satisfied);
    }
}

TEST_F(AppActivationSatisfiedTest, WindowLevelCheckIsLoggedWithItsReason) {
    AppModel& m = makeActivationModel();
    auto a = addApp("com.example.a", "A", true, false);
    addWindow(a.processIdentifier, true);
    // The only window is minimised, so the check ends with "no_visible_window".
    EXPECT_FALSE(m.appActivationIsSatisfied(a, true));
    // A second window that is shown is enough, even though the first stays minimised. It is the
    // topmost, hence rank 0 below.
    addWindow(a.processIdentifier, false, "主窗口");
    EXPECT_TRUE(m.appActivationIsSatisfied(a, true));
    const auto checks = events("app_window_level_check");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].fields.at("reason"), "no_visible_window");
    EXPECT_EQ(checks[1].fields.at("reason"), "activation_satisfied_check");
    EXPECT_EQ(checks[1].fields.at("targetWindowRank"), "0");
    EXPECT_EQ(checks[1].fields.at("bundle"), "com.example.a");
    EXPECT_EQ(checks[1].fields.at("app"), "A");
}

}  // namespace
}  // namespace nuvek::test
