// The main window: how it is made, where it goes when shown, Command-W.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include "app/MainWindow.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

class MainWindowTest : public ShellFixture {
  protected:
    // A screen whose visible frame is exactly `visible` (the frame 25 points higher).
    void useScreen(WindowRect visible) {
        screens->all = {
            ScreenInfo{{visible.x, visible.y, visible.width, visible.height + 25}, visible}};
    }
    // The window in screen coordinates (y up from the primary display's bottom).
    WindowRect frameOf(const QWidget& window) const {
        const QRect r = window.geometry();
        const double top = screens->all.front().frame.height;
        return WindowRect{double(r.x()), top - (r.y() + r.height()), double(r.width()),
                          double(r.height())};
    }
    void activate(QWidget& window) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
};

TEST_F(MainWindowTest, IsTitledResizableAndOnlyHidesWhenClosed) {
    AppDelegate& shell = bootstrapped();
    auto* window = qobject_cast<QMainWindow*>(shell.window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("云杉工坊"));
    EXPECT_EQ(window->minimumSize(), QSize(1040, 700));
    EXPECT_EQ(window->menuBar()->actions().size(), 4);
    window->close();
    EXPECT_FALSE(window->isVisible());
    shell.showWindow();
    EXPECT_EQ(shell.window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, IsCreatedAtItsDefaultSizeCentredAndKeepsThatSize) {
    useScreen({0, 0, 1440, 900});
    AppDelegate& shell = bootstrapped();
    EXPECT_EQ(frameOf(*shell.window()), (WindowRect{160, 70, 1120, 760}));
}

TEST_F(MainWindowTest, AWindowOffTheScreenTakesTheTargetFrame) {
    useScreen({0, 0, 1440, 900});
    AppDelegate& shell = bootstrapped();
    shell.window()->setGeometry(3000, 40, 1100, 740);
    shell.showWindow();
    EXPECT_EQ(frameOf(*shell.window()), (WindowRect{160, 81, 1120, 738}));
}

TEST_F(MainWindowTest, EveryScreenTooSmallPlacesItAsOnTheFallbackFrame) {
    useScreen({0, 0, 800, 575});
    AppDelegate& shell = bootstrapped();
    shell.window()->setGeometry(3000, 40, 1100, 740);
    shell.showWindow();
    EXPECT_EQ(frameOf(*shell.window()), (WindowRect{160, 81, 1120, 738}));
}

TEST_F(MainWindowTest, AResizedWindowWithinTheTolerancesKeepsItsFrame) {
    useScreen({0, 0, 1440, 900});
    AppDelegate& shell = bootstrapped();
    QWidget& window = *shell.window();
    window.setGeometry(40, 30, 1200, 800);
    window.hide();
    shell.showWindow();
    EXPECT_EQ(window.geometry(), QRect(40, 30, 1200, 800));
    // Far too large: back to the target.
    window.setGeometry(0, 0, 1400, 800);
    shell.showWindow();
    EXPECT_EQ(frameOf(window), (WindowRect{160, 81, 1120, 738}));
}

TEST_F(MainWindowTest, CommandWClosesTheFrontWindowAndPassesOnOtherwise) {
    AppDelegate& shell = bootstrapped();
    QWidget& window = *shell.window();
    activate(window);
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    // No own window is visible: nothing to act on.
    EXPECT_FALSE(shell.closeFrontmostWindowForCommandW());
}

TEST_F(MainWindowTest, CommandWHidesTheLauncherThroughItsOwnPath) {
    AppDelegate& shell = bootstrapped();
    shell.showLauncher();
    QWidget& launcher = *shell.launcherWindow();
    ASSERT_TRUE(launcher.isVisible());
    time.advance(2);  // past the launcher's hold on the main window
    EXPECT_TRUE(shell.closeFrontmostWindowForCommandW());
    EXPECT_FALSE(launcher.isVisible());
    // Hiding it this way holds the main window back for a moment.
    EXPECT_TRUE(shell.shouldSuppressMainWindowForLauncher());
    time.advance(1.4);
    EXPECT_FALSE(shell.shouldSuppressMainWindowForLauncher());
}

TEST_F(MainWindowTest, ReopenShowsTheLauncherWhileItHoldsTheMainWindowBack) {
    AppDelegate& shell = bootstrapped();
    time.advance(1);
    shell.toggleLauncher();
    shell.toggleLauncher();  // within 0.32 s: ignored
    EXPECT_TRUE(shell.launcherWindow()->isVisible());
    time.advance(0.4);
    shell.toggleLauncher();
    EXPECT_FALSE(shell.launcherWindow()->isVisible());
    time.advance(1.0);
    EXPECT_TRUE(shell.applicationShouldHandleReopen());
    EXPECT_TRUE(shell.launcherWindow()->isVisible());
    shell.hideLauncher();
    time.advance(1.5);
    shell.applicationShouldHandleReopen();
    EXPECT_FALSE(shell.launcherWindow()->isVisible());
    EXPECT_TRUE(shell.window()->isVisible());
}

// What waits for the first frame runs once it is painted, also when an opaque content covers the
// whole window and leaves the window itself nothing to paint.
TEST(MainWindowFirstFrameTest, WaitingWorkRunsOnceAfterTheFirstPaintedFrame) {
    for (const bool opaqueContent : {false, true}) {
        MainWindow window;
        auto* content = new QWidget(&window);
        content->setAttribute(Qt::WA_OpaquePaintEvent, opaqueContent);
        window.setCentralWidget(content);
        window.resize(300, 200);
        std::vector<std::string> ran;
        window.afterFirstFrame([&] { ran.push_back("first"); });
        window.afterFirstFrame([&] { ran.push_back("second"); });
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.empty()) << "not shown yet";

        window.show();
        for (int turn = 0; turn < 20 && ran.empty(); ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"})) << opaqueContent;
        window.update();
        content->update();
        for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(ran.size(), 2u) << opaqueContent;
    }
}

}  // namespace
}  // namespace nuvek::test
