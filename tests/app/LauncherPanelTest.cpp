// The floating launcher's window: where it goes when shown, closing it, and what its content
// asks of the delegate.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/LauncherPanelWindow.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

// The tests show the launcher through the delegate, then move, close or call back into its window
// and compare the outcome with the delegate's state. Frames are compared in screen coordinates,
// with y growing upwards, while moves are given in Qt's, with y growing downwards. The clock is
// advanced between steps because hiding and showing the launcher have effects that last for a
// moment.
class LauncherPanelTest : public ShellFixture {
  protected:
    void SetUp() override { screens->all = {screenOf(0, 0, 1440, 900)}; }
    // The window in screen coordinates (y up from the primary display's bottom).
    WindowRect frameOf(const QWidget& window) const {
        // Qt measures y down to the top edge, so the bottom edge is flipped. On a screen 900 high,
        // a window at y 150 with height 520 ends at 670, and its y here is 230.
        const QRect r = window.geometry();
        const double top = screens->all.front().frame.height;
        return WindowRect{double(r.x()), top - (r.y() + r.height()), double(r.width()),
                          double(r.height())};
    }
    LauncherPanelWindow& panel(AppDelegate& shell) {
        // The cast is unchecked and the pointer is dereferenced, so the launcher must have been
        // shown before this is called.
        return static_cast<LauncherPanelWindow&>(*shell.launcherWindow());
    }
    // Shows it again after the toggle's debounce and the main window's hold.
    void showAgain(AppDelegate& shell) {
        shell.hideLauncher();
        time.advance(2);
        shell.showLauncher();
    }
};

TEST_F(LauncherPanelTest, FirstShownAboveTheCentreThenKeptWhereTheUserMovedIt) {
    AppDelegate& shell = bootstrapped();
    time.advance(2);
    shell.showLauncher();
    const WindowRect visible = screens->all.front().visibleFrame;
    // 360 is half the width of 720, and the top edge lies 92 below the top of the visible frame. A
    // visible frame of 1440 by 900 at the origin would give x 360 and y 288.
    const WindowRect placed{visible.x + visible.width / 2 - 360,
                            visible.y + visible.height - 520 - 92, 720, 520};
    EXPECT_EQ(frameOf(panel(shell)), placed);

    panel(shell).move(100, 150);
    const WindowRect moved = frameOf(panel(shell));
    showAgain(shell);
    EXPECT_EQ(frameOf(panel(shell)), moved);

    // A kept position counts only while it is on a screen, so the panel goes back to its first
    // place.
    panel(shell).move(5000, 5000);  // off every screen
    showAgain(shell);
    EXPECT_EQ(frameOf(panel(shell)), placed);
}

TEST_F(LauncherPanelTest, TheCloseButtonOnlyHides) {
    AppDelegate& shell = bootstrapped();
    shell.showLauncher();
    time.advance(2);
    panel(shell).close();  // the window's own close button
    EXPECT_FALSE(panel(shell).isVisible());
    EXPECT_NE(shell.launcherWindow(), nullptr);
    // The hold from showing has run out after two seconds, and the close button starts no new one,
    // unlike the onClose callback in the next test.
    EXPECT_FALSE(shell.shouldSuppressMainWindowForLauncher());
}

TEST_F(LauncherPanelTest, TheContentsCallbacksHideAndOpenWhileTheDelegateLives) {
    const auto url = installApp(paths.applications, "Notes.app", "com.example.notes", "Notes");
    workspace->installApplication(url, "com.example.notes");
    AppDelegate& shell = bootstrapped();
    shell.showLauncher();
    // The callbacks are copied, so they can still be called after the delegate has been dropped.
    LauncherPanelWindow::Callbacks callbacks = panel(shell).callbacks();

    callbacks.onClose();
    EXPECT_FALSE(panel(shell).isVisible());
    EXPECT_TRUE(shell.shouldSuppressMainWindowForLauncher());

    time.advance(2);
    shell.showLauncher();
    LauncherApp notes;
    notes.id = "com.example.notes";
    notes.name = "Notes";
    notes.bundleIdentifier = "com.example.notes";
    notes.path = url.string();
    callbacks.onOpen(notes);
    EXPECT_FALSE(panel(shell).isVisible());
    // The panel hides at once, but the message about the opened app is set only by work waiting on
    // the queue.
    time.queue.runReady();
    EXPECT_EQ(*appModel().statusMessage, "已打开 Notes。");

    dropDelegate();
    // This marker text must survive both callbacks and the queue; any opening would replace it.
    appModel().statusMessage = "之后";
    callbacks.onClose();
    callbacks.onOpen(notes);
    time.queue.runReady();
    EXPECT_EQ(*appModel().statusMessage, "之后") << "a gone delegate opens nothing";
}

}  // namespace
}  // namespace nuvek::test
