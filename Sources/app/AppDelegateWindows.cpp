// The main menu, the main window and how it is shown, Command-W, the permission poll and the
// actions that go to the focused control.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

#include <cmath>
#include <ctime>

#include "app/AppDelegate.h"
#include "app/CloseWindowKeyMonitor.h"
#include "app/LauncherPanelWindow.h"
#include "app/MainWindow.h"
#include "app/QtMenuRenderer.h"
#include "shell/AppDiagnostics.h"
#include "shell/MainWindowPlacement.h"
#include "ui/RootView.h"

namespace nuvek {

namespace {

constexpr const char* appIconResource = ":/AppIcon.png";

}  // namespace

// Borrowed pointer: the delegate keeps ownership, and it is null until createMainWindow has run.
QWidget* AppDelegate::window() const {
    return window_.get();
}

// Only stores the menu description. createMainWindow renders it into the menu bar, so this must
// run first or the bar is built from an unfilled description.
void AppDelegate::buildMainMenu() {
    // A missing icon leaves the desktop's default.
    if (QFile::exists(appIconResource)) QApplication::setWindowIcon(QIcon(appIconResource));
    mainMenu_ = mainMenuDescription(std::string(appDisplayName));
}

void AppDelegate::createMainWindow() {
    window_ = std::make_unique<MainWindow>();
    // The name is passed with its length because a string view need not end in a null.
    window_->setWindowTitle(
        QString::fromUtf8(appDisplayName.data(), static_cast<qsizetype>(appDisplayName.size())));
    window_->setMinimumSize(static_cast<int>(MainWindowPlacement::minimumWidth),
                            static_cast<int>(MainWindowPlacement::minimumHeight));
    std::weak_ptr<AppDelegate*> weak = self_;
    QtMenuRenderer::renderBar(mainMenu_, *window_->menuBar(), [weak](MenuAction action) {
        if (const auto self = weak.lock()) (*self)->perform(action);
    });
    // The window takes ownership of its central widget, so the root view is deleted with it.
    window_->setCentralWidget(new RootView(model_, window_.get()));
    // Centred on the main screen at the default size.
    const auto screens =
        services_.screens ? services_.screens->screens() : std::vector<ScreenInfo>{};
    const auto main = services_.screens ? services_.screens->mainScreen() : std::nullopt;
    const WindowRect visible = main ? main->visibleFrame : MainWindowPlacement::fallbackFrame;
    // Half of the spare room goes on each side. On a screen smaller than the default size the
    // offset turns negative and the window overhangs both edges equally.
    setWindowFrame(*window_,
                   WindowRect{
                       visible.x + (visible.width - MainWindowPlacement::defaultWidth) / 2,
                       visible.y + (visible.height - MainWindowPlacement::defaultHeight) / 2,
                       MainWindowPlacement::defaultWidth,
                       MainWindowPlacement::defaultHeight,
                   });
}

// Reference height for turning Qt's downward y into the upward y of WindowRect and back. It uses
// the first screen in the list, and 0 when there is none.
double AppDelegate::primaryDisplayHeight() const {
    if (!services_.screens) return 0;
    const auto screens = services_.screens->screens();
    return screens.empty() ? 0 : screens.front().frame.height;
}

// WindowRect measures y upwards to the bottom edge. With a primary height of 1080, a window at Qt
// y 100 and 600 high gets y = 1080 - 700 = 380.
WindowRect AppDelegate::windowFrame(const QWidget& window) const {
    const QRect rect = window.geometry();
    const double top = primaryDisplayHeight();
    return WindowRect{static_cast<double>(rect.x()),
                      top - static_cast<double>(rect.y() + rect.height()),
                      static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

// Inverse of windowFrame: y 380 and height 600 on a 1080 display give a Qt top of 1080 - 980 =
// 100. Both must use the same reference height, or a frame that is read and written back would
// move.
void AppDelegate::setWindowFrame(QWidget& window, const WindowRect& frame) const {
    const double top = primaryDisplayHeight() - (frame.y + frame.height);
    window.setGeometry(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(top)),
                       static_cast<int>(std::lround(frame.width)),
                       static_cast<int>(std::lround(frame.height)));
}

void AppDelegate::orderFront(QWidget& window) {
    // Clears only the minimized bit, so a window that was also maximized comes back maximized.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    // The offscreen platform has no stacking order (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window.raise();
    window.activateWindow();
}

// Creates the window on first use and moves it only when shouldApply asks for that, so showing it
// again need not disturb its place. Nothing happens, not even creation, while the launcher
// suppresses the main window.
void AppDelegate::showWindow() {
    if (shouldSuppressMainWindowForLauncher()) return;
    if (!window_) createMainWindow();

    const auto screens =
        services_.screens ? services_.screens->screens() : std::vector<ScreenInfo>{};
    const auto main = services_.screens ? services_.screens->mainScreen() : std::nullopt;
    const WindowRect visible = MainWindowPlacement::visibleFrame(screens, main);
    const double minWidth = window_->minimumWidth();
    const double minHeight = window_->minimumHeight();
    const WindowRect target = MainWindowPlacement::targetFrame(visible, minWidth, minHeight);
    const WindowRect current = windowFrame(*window_);
    if (MainWindowPlacement::shouldApply(current, target, visible, minWidth, minHeight)) {
        setWindowFrame(*window_, target);
    }
    if (!didLogFirstShow_) {
        // Set before the frame is painted, so a repeated call in the meantime does not register a
        // second log entry. The registration comes before orderFront, so that the first paint is
        // still ahead.
        didLogFirstShow_ = true;
        // Shown means seen: the time runs to the end of the first painted frame.
        window_->afterFirstFrame(weakly([](AppDelegate& delegate) {
            const auto& services = delegate.services_;
            char seconds[32];
            // Without a clock the time is logged as 0.000.
            std::snprintf(seconds, sizeof seconds, "%.3f",
                          services.clock ? services.clock->uptime() - services.launchUptime : 0.0);
            // The processor time of the whole process so far: what a busy machine disturbs
            // far less than the time on the clock.
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            char cpuSeconds[32];
            // Joins whole seconds and nanoseconds: 2 s and 345000000 ns give "2.345".
            std::snprintf(cpuSeconds, sizeof cpuSeconds, "%.3f",
                          double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9);
            AppDiagnostics::log("main_window_shown",
                                {{"startupSeconds", seconds}, {"cpuSeconds", cpuSeconds}});
        }));
    }
    orderFront(*window_);
    // Activation may settle on another window first: bring it forward once more next turn.
    services_.mainQueue->async(weakly([](AppDelegate& delegate) {
        // Tested again because this runs in a later turn, when the window may be gone.
        if (delegate.window_) orderFront(*delegate.window_);
    }));
}

void AppDelegate::showWindowAfterLaunch() {
    showWindow();
}

// Shows at once and again after 0.2 and 0.8 seconds, both counted from this call. Each retry goes
// through showWindow, so launcher suppression and placement are decided anew.
void AppDelegate::showWindowWithStartupRetries() {
    showWindow();
    for (const double delay : {0.2, 0.8}) {
        services_.mainQueue->after(delay,
                                   weakly([](AppDelegate& delegate) { delegate.showWindow(); }));
    }
}

// ---------------------------------------------------------------- Command-W

void AppDelegate::installCloseWindowKeyMonitor() {
    std::weak_ptr<AppDelegate*> weak = self_;
    // The result tells the monitor whether to swallow the key. Once the delegate is gone it is
    // false and the key passes on.
    closeWindowKeyMonitor_ = std::make_unique<CloseWindowKeyMonitor>([weak] {
        const auto self = weak.lock();
        return self && (*self)->closeFrontmostWindowForCommandW();
    });
}

// Acts on one window at most and returns whether there was one to act on.
bool AppDelegate::closeFrontmostWindowForCommandW() {
    // The key window first; Qt has no separate main window, so the remaining cases are the
    // launcher and then the delegate's own main window.
    if (QWidget* key = QApplication::activeWindow(); key && key->isVisible()) {
        // The launcher goes through hideLauncher, the same path as in the case below, and not
        // through a plain close.
        if (key == launcherWindow_.get()) {
            hideLauncher();
        } else {
            // Counts as handled whatever the window does with the request; MainWindow, for one,
            // ignores the close and hides itself.
            key->close();
        }
        return true;
    }
    if (launcherWindow_ && launcherWindow_->isVisible()) {
        hideLauncher();
        return true;
    }
    if (window_ && window_->isVisible()) {
        window_->close();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- permission poll

void AppDelegate::startPermissionPoll() {
    // Drops an earlier poll so that a repeated start does not leave two timers running.
    permissionTimer_.cancel();
    permissionTimer_ = ScopedWorkItem(services_.mainQueue->every(
        1.0, weakly([](AppDelegate& delegate) { delegate.permissionPollTick(); })));
}

void AppDelegate::permissionPollTick() {
    // Both values are copied as plain bools before the refreshes, which may change the model.
    // Comparing them afterwards limits the menu rebuild to ticks where something changed.
    const bool trusted = model_.advancedListeningAuthorized;
    const bool launchAtLogin = model_.launchAtLoginEnabled;
    model_.refreshAuthorizationAndReloadIfNeeded();
    model_.refreshLaunchAtLoginStatus();
    if (trusted != model_.advancedListeningAuthorized.get() ||
        launchAtLogin != model_.launchAtLoginEnabled.get()) {
        refreshStatusMenu();
    }
}

// ---------------------------------------------------------------- focused control, front window

void AppDelegate::performSystemAction(MenuAction action) {
    // Editing goes to the focused control, when it has the slot of that name.
    static constexpr std::pair<MenuAction, const char*> editing[] = {
        {MenuAction::undo, "undo"},   {MenuAction::redo, "redo"},
        {MenuAction::cut, "cut"},     {MenuAction::copy, "copy"},
        {MenuAction::paste, "paste"}, {MenuAction::selectAll, "selectAll"},
    };
    for (const auto& [editAction, slot] : editing) {
        if (editAction != action) continue;
        QWidget* focus = QApplication::focusWidget();
        // indexOfMethod wants the full signature, such as "copy()", while invokeMethod takes the
        // bare name. A focused widget without the slot gives -1, and the action does nothing.
        if (focus && focus->metaObject()->indexOfMethod((std::string(slot) + "()").c_str()) >= 0) {
            QMetaObject::invokeMethod(focus, slot);
        }
        // An editing action ends here even when nothing took it, so it never reaches the window
        // actions below.
        return;
    }
    // Without an active window, miniaturize and zoom do nothing; arrangeInFront does not need one.
    QWidget* front = QApplication::activeWindow();
    if (action == MenuAction::miniaturize && front) {
        front->showMinimized();
    } else if (action == MenuAction::zoom && front) {
        front->isMaximized() ? front->showNormal() : front->showMaximized();
    } else if (action == MenuAction::arrangeInFront) {
        // Raises the visible windows in list order without activating any of them.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) top->raise();
        }
    }
}

}  // namespace nuvek
