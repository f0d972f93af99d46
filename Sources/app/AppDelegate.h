#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppModel.h"
#include "app/StatusBar.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ProcessActivities.h"
#include "platform/Screens.h"
#include "platform/SystemStatistics.h"
#include "platform/WindowRect.h"
#include "platform/WorkItem.h"
#include "shell/HelperProgram.h"
#include "shell/MenuAction.h"
#include "shell/MenuDescription.h"
#include "status/SystemMonitor.h"

class QWidget;

namespace nuvek {

class AppModel;
struct ClassicTabSwitcherHUDState;
class MainWindow;
class LauncherPanelWindow;
class ClassicTabSwitcherPanelWindow;
class CloseWindowKeyMonitor;

// The application delegate: owns the main window, the launcher panel and switcher overlay, the
// status items, the helper programs, the notification observers and the application's timers,
// and gives the model its window handlers and its quit handler. Created once with the one model;
// main thread only. Everything it hands out (handlers, timers, observers, delayed work) holds it
// weakly.
class AppDelegate final : public QObject {
    Q_OBJECT

  public:
    struct Services {
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<MainQueue> mainQueue;
        std::shared_ptr<NotificationCenter> notificationCenter;             // this process
        std::shared_ptr<NotificationCenter> distributedNotificationCenter;  // other processes
        std::shared_ptr<Screens> screens;
        std::shared_ptr<StatusBar> statusBar;
        std::shared_ptr<ProcessActivities> processActivities;
        HelperProgram::Services helpers;
        // The counters the memory item samples through its own monitor; none: no figures.
        std::shared_ptr<SystemStatistics> systemStatistics;
        // The self-installer's check at launch: true when it started an installation.
        std::function<bool()> launchInstallIfNeeded;
        // Ends the application; the teardown runs on the way out.
        std::function<void()> terminate;
        // The clock's uptime when the process started, for the first-show event.
        double launchUptime = 0;
        // Runs once, just before the main window is first shown: the start-up hands the window's
        // layout and first frame the memory it kept for them.
        std::function<void()> beforeFirstShow;
    };

    static constexpr std::string_view appDisplayName = "云杉工坊";
    static constexpr std::string_view networkSpeedHelperExecutableName =
        "nuvek-network-speed-status";
    static constexpr std::string_view sleepStatusHelperExecutableName = "nuvek-sleep-status";
    static constexpr std::string_view primaryStatusItemAutosaveName =
        "cn.vorn.nuvek.hotkeys.primaryStatusItem.v2";
    static constexpr std::string_view memoryStatusItemAutosaveName =
        "cn.vorn.nuvek.hotkeys.memoryStatusItem.v1";
    static constexpr std::string_view backgroundActivityReason =
        "Keep global hotkeys responsive while the window is hidden.";
    static constexpr double launcherToggleDebounce = 0.32;
    static constexpr double launcherSuppressionInterval = 1.4;
    static constexpr double volumeFlashDuration = 0.9;
    static constexpr double firstFrameWaitLimit = 1.0;

    AppDelegate(AppModel& model, Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // ---- application events
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    // A request to re-open the application (shows the launcher while it suppresses the main
    // window, else the main window); always handled.
    bool applicationShouldHandleReopen();
    void applicationWillTerminate();

    // ---- start-up and the main window
    // Makes and shows the main window; what its first frame does not need waits for that frame.
    void bootstrapIfNeeded();
    bool didBootstrap() const { return didBootstrap_; }
    // The rest of the start-up: the launcher panel, the status items, the helper programs and the
    // timers. Runs once, after the main window's first frame, or `firstFrameWaitLimit` after
    // bootstrap for a window that is not drawn (one on another workspace, say).
    void finishLaunching();
    bool didFinishLaunching() const { return didFinishLaunching_; }
    void showWindowAfterLaunch();
    void showWindow();
    void showWindowWithStartupRetries();
    bool closeFrontmostWindowForCommandW();
    // Every menu entry and status item click ends here.
    void perform(MenuAction action);

    // ---- launcher panel and switcher overlay
    void toggleLauncher();
    void showLauncher();
    void hideLauncher();
    bool shouldSuppressMainWindowForLauncher() const;
    void handleClassicTabSwitcherHUD(const ClassicTabSwitcherHUDState& state);

    // ---- status items and status menu
    void refreshStatusMenu();
    void buildMemoryStatusItem();
    void updateMemoryStatusItem(const MemoryUsageSnapshot& memory);
    // One sample of the delegate's own monitor, shown on the memory item.
    void sampleMemoryStatusItem();
    void flashStatusItemVolume(double volume, const std::string& source);
    void setPrimaryStatusItemDisplay(const std::string& text, double width,
                                     const std::string& tooltip);
    void startStatusMetricsTimer();
    // One second of the timer: the sleep-status helper's state, then (without the network-speed
    // plug-in) the memory item. Allocates nothing while nothing shown changes.
    void statusMetricsTick();

    // ---- helper programs and notifications
    void showSleepManagementAction();
    void publishSleepStatusHelperState();
    void updateSleepStatusItem();
    void syncSleepStatusItemVisibility();
    void syncNetworkSpeedStatusItemVisibility();
    HelperProgram& sleepStatusHelper() { return sleepStatusHelper_; }
    HelperProgram& networkSpeedHelper() { return networkSpeedHelper_; }

    // ---- what the delegate holds (tests and the program's own checks read these)
    QWidget* window() const;
    QWidget* launcherWindow() const;
    QWidget* classicTabSwitcherWindow() const;
    const StatusItem* statusItem() const { return statusItem_.get(); }
    const StatusItem* memoryStatusItem() const { return memoryStatusItem_.get(); }
    bool hasCloseWindowKeyMonitor() const { return closeWindowKeyMonitor_ != nullptr; }
    bool holdsBackgroundActivity() const { return backgroundActivity_ != nullptr; }
    bool isPermissionPollRunning() const { return permissionTimer_.isActive(); }
    bool isStatusMetricsTimerRunning() const { return statusMetricsTimer_.isActive(); }
    bool isVolumeFlashPending() const { return statusItemVolumeResetWorkItem_.isActive(); }

  private:
    // A closure holding the delegate weakly: runs `body` only while the delegate lives.
    std::function<void()> weakly(std::function<void(AppDelegate&)> body);

    void installModelHandlers();
    void buildMainMenu();
    void createMainWindow();
    void performSystemAction(MenuAction action);
    WindowRect windowFrame(const QWidget& window) const;
    void setWindowFrame(QWidget& window, const WindowRect& frame) const;
    double primaryDisplayHeight() const;
    void buildLauncherWindow();
    void createPrimaryStatusItem();
    void removeMemoryStatusItem();
    void installCloseWindowKeyMonitor();
    void startPermissionPoll();
    void permissionPollTick();
    void registerNotificationObservers();
    void removeNotificationObservers();
    void observeVolumeFeedback(const Notification& notification);
    // Brings the window forward and makes it the active one.
    static void orderFront(QWidget& window);
    bool isApplicationActive() const;
    bool isApplicationHidden() const;

    AppModel& model_;
    Services services_;

    std::vector<MenuDescription> mainMenu_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<LauncherPanelWindow> launcherWindow_;
    std::unique_ptr<ClassicTabSwitcherPanelWindow> classicTabSwitcherWindow_;
    std::shared_ptr<StatusItem> statusItem_;
    std::shared_ptr<StatusItem> memoryStatusItem_;
    ScopedWorkItem permissionTimer_;
    ScopedWorkItem statusMetricsTimer_;
    ObserverToken showWindowObserver_;
    ObserverToken showLauncherDistributedObserver_;  // the delegate's own registration
    ObserverToken showLauncherObserver_;
    ObserverToken showPluginCenterObserver_;
    ObserverToken showSleepManagementObserver_;
    ObserverToken networkSpeedPluginObserver_;
    ObserverToken sleepStatusItemObserver_;
    ObserverToken volumeFeedbackObserver_;
    std::unique_ptr<CloseWindowKeyMonitor> closeWindowKeyMonitor_;
    HelperProgram networkSpeedHelper_;
    HelperProgram sleepStatusHelper_;
    std::unique_ptr<ProcessActivity> backgroundActivity_;
    ScopedWorkItem statusItemVolumeResetWorkItem_;
    bool didBootstrap_ = false;
    bool didFinishLaunching_ = false;
    bool didLogFirstShow_ = false;
    bool terminationRequested_ = false;
    bool didPositionLauncherWindow_ = false;
    double lastLauncherToggleAt_ = 0;
    double suppressMainWindowForLauncherUntil_ = 0;
    // The memory item's own monitor: its rates are its own, apart from the status page's.
    const std::unique_ptr<SystemMonitor> memoryMonitor_ =
        services_.systemStatistics
            ? std::make_unique<SystemMonitor>(services_.systemStatistics, services_.clock)
            : nullptr;
    const std::shared_ptr<AppDelegate*> self_ = std::make_shared<AppDelegate*>(this);
};

}  // namespace nuvek
