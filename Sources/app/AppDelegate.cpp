/*
 * Takes the application from launch to teardown. The constructor gives the model its handlers, and
 * the launch event then either leaves the process to an installation or bootstraps. Bootstrapping
 * shows the main window first; finishLaunching adds the launcher panel, status items and timers
 * once a frame is out or a time limit passes. Menu and status item actions enter through perform,
 * which passes them to the model, the windows or performSystemAction. The flags didBootstrap_,
 * didFinishLaunching_ and terminationRequested_ are shared by these stages, so that neither
 * start-up stage runs twice or begins after termination was requested.
 */
#include "app/AppDelegate.h"

#include "AppModel.h"
#include "app/ClassicTabSwitcherPanelWindow.h"
#include "app/CloseWindowKeyMonitor.h"
#include "app/LauncherPanelWindow.h"
#include "app/MainWindow.h"
#include "app/OpenPanelDialog.h"

namespace nuvek {

// Both helpers read services_, the member, because the parameter has been moved from by then. This
// relies on services_ being declared ahead of them in the class.
AppDelegate::AppDelegate(AppModel& model, Services services, QObject* parent)
    : QObject(parent),
      model_(model),
      services_(std::move(services)),
      networkSpeedHelper_(std::string(networkSpeedHelperExecutableName), "network_speed",
                          services_.helpers),
      sleepStatusHelper_(std::string(sleepStatusHelperExecutableName), "sleep_status",
                         services_.helpers) {
    installModelHandlers();
}

// Defined here, where the window classes held by unique_ptr are complete types. self_ is declared
// last and so destroyed first: weak handles have expired before the windows and helpers go.
AppDelegate::~AppDelegate() = default;

// self_ owns only a pointer to the delegate, so locking it tests whether the delegate is still
// there without owning it. Once it is gone the closure does nothing.
std::function<void()> AppDelegate::weakly(std::function<void(AppDelegate&)> body) {
    std::weak_ptr<AppDelegate*> weak = self_;
    return [weak, body = std::move(body)] {
        if (const auto self = weak.lock()) body(**self);
    };
}

void AppDelegate::installModelHandlers() {
    model_.showWindowHandler = weakly([](AppDelegate& delegate) {
        QWidget* window = delegate.window();
        // Hides only a window that is both visible and active. A visible window behind another
        // application's is brought forward instead.
        if (window && window->isVisible() && window->isActiveWindow()) {
            window->hide();
        } else {
            delegate.showWindow();
        }
    });
    model_.presentWindowHandler = weakly([](AppDelegate& delegate) {
        // Clears the time limit only; shouldSuppressMainWindowForLauncher still answers true while
        // the launcher is visible.
        delegate.suppressMainWindowForLauncherUntil_ = 0;
        delegate.showWindow();
    });
    model_.showLauncherHandler = weakly([](AppDelegate& delegate) { delegate.toggleLauncher(); });
    std::weak_ptr<AppDelegate*> weak = self_;
    // Written out by hand because weakly makes closures without arguments and this handler needs
    // the state.
    model_.classicTabSwitcherHUDHandler = [weak](const ClassicTabSwitcherHUDState& state) {
        if (const auto self = weak.lock()) (*self)->handleClassicTabSwitcherHUD(state);
    };
    model_.openPanelHandler = OpenPanelDialog::begin;
    // The update installer has started and waits for this process to end.
    model_.terminateHandler = weakly([](AppDelegate& delegate) {
        if (delegate.services_.terminate) delegate.services_.terminate();
    });
}

// ---------------------------------------------------------------- application events

void AppDelegate::applicationDidFinishLaunching() {
    if (services_.launchInstallIfNeeded && services_.launchInstallIfNeeded()) {
        // The event loop may still run after terminate returns, so the flag keeps a later
        // bootstrap from opening windows during the installation.
        terminationRequested_ = true;
        if (services_.terminate) services_.terminate();
        return;
    }
    bootstrapIfNeeded();
}

void AppDelegate::applicationDidBecomeActive() {
    model_.refreshAuthorizationAndReloadIfNeeded();
}

void AppDelegate::applicationDidResignActive() {
    model_.cancelRecordingIfNeeded();
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (shouldSuppressMainWindowForLauncher()) {
        showLauncher();
    } else {
        showWindow();
    }
    return true;
}

void AppDelegate::bootstrapIfNeeded() {
    if (didBootstrap_ || terminationRequested_) return;
    didBootstrap_ = true;
    buildMainMenu();
    createMainWindow();
    if (!closeWindowKeyMonitor_) installCloseWindowKeyMonitor();
    // Requests from other processes are heard from the start, so that none is lost.
    registerNotificationObservers();
    if (services_.processActivities) {
        backgroundActivity_ = services_.processActivities->begin(
            ProcessActivities::userInitiatedLatencyCritical, std::string(backgroundActivityReason));
    }
    // The exchange empties the stored callback before it is called, so it cannot run again.
    if (auto beforeShow = std::exchange(services_.beforeFirstShow, {})) beforeShow();
    showWindowWithStartupRetries();
    // The window is what the user waits for: the tray icons, helpers and timers would only hold up
    // its first frame.
    window_->afterFirstFrame(weakly([](AppDelegate& delegate) { delegate.finishLaunching(); }));
    // Whichever trigger comes first does the work. With a first frame after 0.2 seconds, the call
    // at 1.0 finds didFinishLaunching_ set and returns.
    services_.mainQueue->after(firstFrameWaitLimit,
                               weakly([](AppDelegate& delegate) { delegate.finishLaunching(); }));
}

void AppDelegate::finishLaunching() {
    if (!didBootstrap_ || didFinishLaunching_ || terminationRequested_) return;
    didFinishLaunching_ = true;
    // A launcher request handled before the first frame may have built the panel already.
    if (!launcherWindow_) buildLauncherWindow();
    createPrimaryStatusItem();
    refreshStatusMenu();
    syncSleepStatusItemVisibility();
    buildMemoryStatusItem();
    syncNetworkSpeedStatusItemVisibility();
    startStatusMetricsTimer();
    startPermissionPoll();
}

void AppDelegate::applicationWillTerminate() {
    // A start-up still waiting for the first frame starts nothing now.
    terminationRequested_ = true;
    model_.shutdown();
    permissionTimer_.cancel();
    statusMetricsTimer_.cancel();
    backgroundActivity_.reset();
    removeNotificationObservers();
    closeWindowKeyMonitor_.reset();
    if (classicTabSwitcherWindow_) classicTabSwitcherWindow_->hide();
    networkSpeedHelper_.stop(false);
    sleepStatusHelper_.stop(false);
    statusItemVolumeResetWorkItem_.cancel();
}

// ---------------------------------------------------------------- menu actions

void AppDelegate::perform(MenuAction action) {
    switch (action) {
        case MenuAction::showWindow:
            showWindow();
            break;
        case MenuAction::showLauncher:
            model_.showLauncher();
            break;
        case MenuAction::showPhraseWindow:
            model_.showPhraseWindow();
            break;
        case MenuAction::showSystemStatus:
            // Selected before the window is shown, so that it comes up on this page.
            model_.selectedModuleName = std::string(ModuleNames::systemStatus);
            showWindow();
            break;
        case MenuAction::showSettings:
            showWindow();
            model_.showSettings();
            break;
        case MenuAction::checkForUpdates:
            showWindow();
            model_.showSettings();
            model_.checkForUpdates();
            break;
        case MenuAction::closeWindow:
            closeFrontmostWindowForCommandW();
            break;
        case MenuAction::togglePaused:
            model_.togglePaused();
            // Refreshed after the model has changed, so the menu is rebuilt from the new state.
            refreshStatusMenu();
            break;
        case MenuAction::reloadHotkeys:
            model_.reloadHotkeys();
            refreshStatusMenu();
            break;
        case MenuAction::openAccessibility:
            model_.openAccessibilitySettings();
            break;
        case MenuAction::openConfig:
            model_.openConfigFile();
            break;
        case MenuAction::toggleLoginItem:
            model_.setLaunchAtLoginEnabled(!model_.launchAtLoginEnabled.get());
            refreshStatusMenu();
            break;
        case MenuAction::quit:
            if (services_.terminate) services_.terminate();
            break;
        // Takes every action not listed above, so a newly added MenuAction ends up in
        // performSystemAction without a compiler warning here.
        default:
            performSystemAction(action);
            break;
    }
}

}  // namespace nuvek
