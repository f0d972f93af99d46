// The launcher panel and the switcher overlay. Their content views come with the launcher and
// the switcher; the windows, the toggle and the main window's suppression are here.

#include <QWidget>

#include "AppModel.h"
#include "app/AppDelegate.h"
#include "app/ClassicTabSwitcherPanelWindow.h"
#include "app/LauncherPanelWindow.h"
#include "app/MainWindow.h"
#include "shell/MainWindowPlacement.h"
#include "switcher/views/ApplicationSwitcherIconSource.h"

namespace nuvek {

QWidget* AppDelegate::launcherWindow() const {
    return launcherWindow_.get();
}

QWidget* AppDelegate::classicTabSwitcherWindow() const {
    return classicTabSwitcherWindow_.get();
}

void AppDelegate::buildLauncherWindow() {
    LauncherPanelWindow::Callbacks callbacks;
    callbacks.onClose = weakly([](AppDelegate& delegate) { delegate.hideLauncher(); });
    // Locks the handle itself because weakly has no place for the app argument. An app chosen
    // after the delegate is gone is ignored.
    callbacks.onOpen = [weak = std::weak_ptr<AppDelegate*>(self_)](const LauncherApp& app) {
        const auto self = weak.lock();
        if (!self) return;
        (*self)->model_.openLauncherApp(app);
        (*self)->hideLauncher();
    };
    launcherWindow_ = std::make_unique<LauncherPanelWindow>(model_, std::move(callbacks));
}

// True while the panel is visible and for 1.4 seconds after it was last shown or hidden. If it is
// hidden at uptime 100.0, a re-open request at 101.0 brings back the launcher and one at 101.5 the
// main window.
bool AppDelegate::shouldSuppressMainWindowForLauncher() const {
    return (launcherWindow_ && launcherWindow_->isVisible()) ||
           services_.clock->uptime() < suppressMainWindowForLauncherUntil_;
}

void AppDelegate::toggleLauncher() {
    const double now = services_.clock->uptime();
    // A dropped request leaves the time stamp alone. After a toggle at 10.0, one at 10.2 is
    // ignored and one at 10.4 is accepted, measured from 10.0.
    if (now - lastLauncherToggleAt_ < launcherToggleDebounce) return;
    lastLauncherToggleAt_ = now;
    if (launcherWindow_ && launcherWindow_->isVisible()) {
        hideLauncher();
    } else {
        showLauncher();
    }
}

void AppDelegate::showLauncher() {
    // A request can come before finishLaunching has built the panel.
    if (!launcherWindow_) buildLauncherWindow();
    suppressMainWindowForLauncherUntil_ = services_.clock->uptime() + launcherSuppressionInterval;
    if (window_) window_->hide();
    model_.launcherQuery = std::string();
    model_.ensureLauncherAppsReady();
    const auto main = services_.screens ? services_.screens->mainScreen() : std::nullopt;
    const WindowRect visible = main ? main->visibleFrame : MainWindowPlacement::fallbackFrame;
    // Placed on first use, and again only when the panel no longer touches the visible frame, for
    // instance after a screen was removed. Otherwise it stays where it was.
    if (!didPositionLauncherWindow_ ||
        !MainWindowPlacement::intersects(windowFrame(*launcherWindow_), visible)) {
        // Centred, its top edge 92 points below the top of the screen's visible frame.
        didPositionLauncherWindow_ = true;
        // y grows upwards and names the bottom edge, so the panel's height is subtracted too. In a
        // visible frame from 0 to 900 the top edge lands at 808.
        setWindowFrame(*launcherWindow_,
                       WindowRect{visible.x + visible.width / 2 - LauncherPanelWindow::width / 2.0,
                                  visible.y + visible.height - LauncherPanelWindow::height - 92,
                                  LauncherPanelWindow::width, LauncherPanelWindow::height});
    }
    launcherWindow_->setWindowOpacity(1.0);
    orderFront(*launcherWindow_);
    // Hides the main window once more from the queue, in case work handled in the meantime showed
    // it.
    services_.mainQueue->async(weakly([](AppDelegate& delegate) {
        if (delegate.window_) delegate.window_->hide();
    }));
}

void AppDelegate::hideLauncher() {
    // Returning early for a hidden panel also keeps a repeated close from extending the
    // suppression time.
    if (!launcherWindow_ || !launcherWindow_->isVisible()) return;
    suppressMainWindowForLauncherUntil_ = services_.clock->uptime() + launcherSuppressionInterval;
    launcherWindow_->hide();
    launcherWindow_->setWindowOpacity(1.0);
    if (window_) window_->hide();
    services_.mainQueue->async(weakly([](AppDelegate& delegate) {
        if (delegate.window_) delegate.window_->hide();
    }));
}

void AppDelegate::handleClassicTabSwitcherHUD(const ClassicTabSwitcherHUDState& state) {
    if (!state.isVisible) {
        if (classicTabSwitcherWindow_) classicTabSwitcherWindow_->hide();
        return;
    }
    if (!classicTabSwitcherWindow_) {
        // The launcher's icons, scaled for the tiles once per application for the whole run.
        static ApplicationSwitcherIconSource icons;
        // The window gets a plain pointer to the icons; their static lifetime keeps it valid for
        // as long as the window exists.
        classicTabSwitcherWindow_ = std::make_unique<ClassicTabSwitcherPanelWindow>(model_, &icons);
    }
    const auto main = services_.screens ? services_.screens->mainScreen() : std::nullopt;
    const WindowRect visible = main ? main->visibleFrame : MainWindowPlacement::fallbackFrame;
    // Placed anew at each show, unlike the launcher, so it follows a change of main screen. In a
    // visible frame from 0 to 900 its centre is at 490, 40 points above the middle.
    setWindowFrame(
        *classicTabSwitcherWindow_,
        WindowRect{
            visible.x + visible.width / 2 - ClassicTabSwitcherPanelWindow::width / 2.0,
            visible.y + visible.height / 2 - ClassicTabSwitcherPanelWindow::height / 2.0 + 40,
            ClassicTabSwitcherPanelWindow::width, ClassicTabSwitcherPanelWindow::height});
    classicTabSwitcherWindow_->setWindowOpacity(1.0);
    classicTabSwitcherWindow_->show();
    // Raised without orderFront, which would also ask for the overlay to become the active window.
    classicTabSwitcherWindow_->raise();
}

}  // namespace nuvek
