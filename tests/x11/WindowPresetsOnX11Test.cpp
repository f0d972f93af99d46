// The model's window actions on a real X server with a real window manager and client: window
// presets, smart close and the window switcher's inventory, read back through xcb.

#include <gtest/gtest.h>

#include <cmath>

#include "WindowDesktopFixture.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/ThreadSleeper.h"
#include "platform/x11/X11KeyEventPoster.h"
#include "platform/x11/X11ProcessRunner.h"
#include "support/ModelFixture.h"
#include "support/RealParts.h"
#include "support/model/DispatchAccess.h"
#include "switcher/CandidateScan.h"
#include "text/TextCollation.h"

namespace nuvek::test {
namespace {

// Desktop entries stand-in: a process is the application "org.nuvek.test." plus its WM_CLASS.
class ClassNamedEntries final : public X11ApplicationEntries {
  public:
    // A client of class "Viewer" becomes "org.nuvek.test.Viewer" with the display name "Viewer",
    // so tests can address it without installed desktop entries. A process with no class name
    // stays unidentified.
    std::optional<X11ApplicationIdentity> identify(const X11ClientProcess& process) const override {
        if (process.wmClassName.empty()) return std::nullopt;
        return X11ApplicationIdentity{"org.nuvek.test." + process.wmClassName, std::nullopt,
                                      process.wmClassName};
    }
};

// One screen of 1024 by 768, or two side by side; the clients are applications named by
// their WM_CLASS.
template <int screenCount>
class ModelOnScreens : public ModelFixture, protected WindowDesktop {
  protected:
    // Two screens make one server screen of 2048 by 768, which SetUp then divides. The entries are
    // set in the constructor because start() passes them to the workspace.
    ModelOnScreens() : WindowDesktop(1024 * screenCount, 768) {
        entries = std::make_shared<ClassNamedEntries>();
    }

    void SetUp() override {
        std::vector<WindowRect> monitors;
        // A single screen passes an empty list, which leaves the server's own layout alone. With
        // two, the monitors start at x 0 and x 1024.
        if (screenCount > 1) {
            for (int i = 0; i < screenCount; ++i) monitors.push_back({1024.0 * i, 0, 1024, 768});
        }
        const std::string reason = start(monitors);
        if (!reason.empty()) NUVEK_SKIP_WITHOUT_REAL_PART(reason);
        // Starts from the model fixture's environment and replaces the parts that touch windows,
        // keys and processes. This has to follow start(), which creates the X11 parts, and come
        // before the model takes the environment over.
        AppModelEnvironment env = environment();
        env.workspace = x11Workspace;
        env.accessibilityElements = elements;
        env.windowList = windowList;
        env.screens = screens;
        env.sleeper = std::make_shared<ThreadSleeper>();
        env.processRunner =
            std::make_shared<X11ProcessRunner>(std::make_shared<PosixProcessRunner>());
        env.keyEventPoster = X11KeyEventPoster::connect(display());
        model_ = std::make_unique<AppModel>(std::move(env));
    }
    // Lets the model go while the server, the window manager and the X11 parts are still there for
    // its destructor.
    void TearDown() override { model_.reset(); }

    // The window's frame as the server has it.
    WindowRect frame(xcb_window_t window) const {
        return clients->frame(window).value_or(WindowRect{});
    }
    // Allows one pixel of difference in each field: a width of 513 passes for 512, while 514 does
    // not.
    static bool near(const WindowRect& a, const WindowRect& b) {
        return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 &&
               std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
    }
    // Runs the preset and waits for the server to show `expected`.
    ::testing::AssertionResult placed(const std::string& preset, xcb_window_t window,
                                      const WindowRect& expected) {
        // The preset is applied once and only the check is repeated. A second call would change
        // the outcome for "maximize", which restores the window on the next press.
        model_->applyWindowPreset(preset);
        if (settles([&] { return near(frame(window), expected); })) {
            return ::testing::AssertionSuccess();
        }
        // Read again after the wait has run out, so the message shows where the window ended up.
        const WindowRect got = frame(window);
        return ::testing::AssertionFailure()
               << preset << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }

    // Waits for the server while the model's queue runs on: virtual time moves 10 ms a poll.
    template <typename Done>
    bool settlesWithQueue(Done done) {
        // Plain settles() leaves virtual time alone, so delayed work in the model would never come
        // due there.
        return settles([&] {
            time.advance(0.01);
            return done();
        });
    }
    // A process the workspace does not know counts as not hidden.
    bool hidden(pid_t pid) const {
        const auto app = x11Workspace->runningApplication(pid);
        return app && app->isHidden;
    }

    std::unique_ptr<AppModel> model_;
};

using ModelOnX11 = ModelOnScreens<1>;

using ModelOnTwoScreens = ModelOnScreens<2>;

TEST_F(ModelOnX11, PresetsPlaceTheFrontWindowOnItsScreen) {
    const auto client = startClient("Placed", {"Placed"});
    const xcb_window_t window = client->windows()[0];
    ASSERT_TRUE(settles([&] { return isActive(window); }));

    // Each placement starts from the one before, so the order of these lines matters: the centred
    // window is 512 wide only because the right half was, and (1024 - 512) / 2 gives its x of 256.
    EXPECT_TRUE(placed("leftHalf", window, {0, 0, 512, 768}));
    EXPECT_TRUE(placed("rightHalf", window, {512, 0, 512, 768}));
    // Centre keeps the size (the right half's) and centres it.
    EXPECT_TRUE(placed("center", window, {256, 0, 512, 768}));

    // The windowed full screen fills the area and the next press restores the frame before.
    ASSERT_TRUE(placed("leftHalf", window, {0, 0, 512, 768}));
    EXPECT_TRUE(placed("maximize", window, {0, 0, 1024, 768}));
    // The message tells which of the two branches ran, filling the screen or restoring the window.
    EXPECT_EQ(*model_->statusMessage, "已窗口化全屏。");
    EXPECT_TRUE(placed("maximize", window, {0, 0, 512, 768}));
    EXPECT_EQ(*model_->statusMessage, "已恢复窗口。");

    model_->applyWindowPreset("minimize");
    EXPECT_TRUE(settles([&] { return clients->states(window)->minimized; }));
}

TEST_F(ModelOnTwoScreens, PresetsPlaceAWindowOnTheSecondScreenWithinIt) {
    ASSERT_EQ(screens->screens().size(), 2u);
    const auto client = startClient("Second", {"Second"});
    const xcb_window_t window = client->windows()[0];
    ASSERT_TRUE(settles([&] { return isActive(window); }));
    // Moves the window past x 1024, where the second monitor begins, so that the presets have to
    // pick that monitor. The move must be visible on the server before the first preset, or the
    // window could still count as being on the first monitor.
    ASSERT_EQ(elements->setAttributeValue(AXElement{client->pid(), window}, ax::position,
                                          AXValue(AXPoint{1100, 100})),
              AXError::success);
    ASSERT_TRUE(settles([&] { return frame(window).x == 1100; }));

    // The second monitor covers x 1024 to 2048, so its halves start at 1024 and at 1024 + 512 =
    // 1536. The second "maximize" returns to the right half placed just before.
    EXPECT_TRUE(placed("leftHalf", window, {1024, 0, 512, 768}));
    EXPECT_TRUE(placed("rightHalf", window, {1536, 0, 512, 768}));
    EXPECT_TRUE(placed("maximize", window, {1024, 0, 1024, 768}));
    EXPECT_TRUE(placed("maximize", window, {1536, 0, 512, 768}));
}

TEST_F(ModelOnX11, RuleActivatesBehindHidesInFrontAndShowsAgainWithinTheToggleWindow) {
    // The viewer is started first, so the editor opened after it is in front and the viewer is the
    // application behind.
    const auto viewer = startClient("Viewer", {"photo.png"});
    const auto editor = startClient("Editor", {"notes.txt"});
    const xcb_window_t photo = viewer->windows()[0];
    ASSERT_TRUE(settles([&] { return isActive(editor->windows()[0]); }));
    EXPECT_EQ(x11Workspace->runningApplication(viewer->pid())->bundleIdentifier,
              "org.nuvek.test.Viewer");

    const std::string target = "bundle:org.nuvek.test.Viewer";
    model_->openAppOrFolder(target, AppModel::OpenAppTriggerMode::toggle);
    // Activation needs the queue to run on, so virtual time advances during this wait.
    ASSERT_TRUE(settlesWithQueue([&] { return isActive(photo); })) << "not activated from behind";

    // Let the activation settle, then the next press hides it...
    time.advance(3.1);
    model_->openAppOrFolder(target, AppModel::OpenAppTriggerMode::toggle);
    // Waits without moving virtual time. For the model no time passes between hiding and the next
    // press, however long the window manager takes, and that keeps the press within the toggle
    // window.
    ASSERT_TRUE(settles([&] { return hidden(viewer->pid()) && !isActive(photo); })) << "not hidden";
    EXPECT_TRUE(clients->states(photo)->minimized);

    // ...and a press within the toggle window brings it back.
    model_->openAppOrFolder(target, AppModel::OpenAppTriggerMode::toggle);
    EXPECT_TRUE(settlesWithQueue([&] { return !hidden(viewer->pid()) && isActive(photo); }))
        << "not shown again";
}

TEST_F(ModelOnX11, SmartCloseClosesTheFrontClientsWindow) {
    // The second window opens last and is the active one, so it is the one expected to close.
    const auto client = startClient("Browserless", {"Stays", "Goes"});
    ASSERT_TRUE(settles([&] { return isActive(client->windows()[1]); }));
    AppModelTestAccess::perform(
        *model_, makeRule("关闭", "W", {"command"}, ShortcutAction::closeWindowSmart, ""),
        HotkeyTriggerContext::standard);
    EXPECT_EQ(*model_->statusMessage, "已发送 ⌘ W。");
    // Comparing the whole mapping order shows both that "Goes" has gone and that "Stays" is still
    // mapped, so the client was not ended as a whole.
    EXPECT_TRUE(
        settles([&] { return clients->mappingOrder() == std::vector{client->windows()[0]}; }));
}

TEST_F(ModelOnX11, SwitcherInventoryListsTheClientsInStackingOrderWithTitles) {
    const auto editor = startClient("Editor", {"notes.txt", "todo.txt"});
    const auto viewer = startClient("Viewer", {"photo.png"});
    ASSERT_TRUE(settles([&] { return isActive(viewer->windows()[0]); }));
    const TextCollation collation = TextCollation::forLocale("zh");
    CandidateScanRequest request;
    // The start time comes from the same virtual clock that is passed to the scan.
    request.startedAt = time.clock->uptime();
    const auto snapshot =
        scanWindowCandidates(model_->windowAccess(), *time.clock, collation, request);
    std::vector<std::string> titles;
    for (const auto& candidate : snapshot.candidates) titles.push_back(candidate->windowTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"photo.png", "todo.txt", "notes.txt"}));
    EXPECT_EQ(snapshot.candidates.front()->app.localizedName, "Viewer");
}

}  // namespace
}  // namespace nuvek::test
