#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/StatusBar.h"
#include "app/StatusItem.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/MainQueue.h"
#include "platform/ProcessActivator.h"
#include "platform/ProcessProbe.h"
#include "platform/WorkItem.h"
#include "sleep-status/SleepState.h"

namespace nuvek {

// The sleep-status helper: one status item showing the main program's keep-awake state, which
// it learns only from the main program's state notifications. A click asks the main program for
// its sleep panel. Every 2 s it looks for its parent and ends itself once the parent is gone.
// Main thread only.
class SleepStatusItemApp {
  public:
    static constexpr double parentCheckInterval = 2.0;

    struct Services {
        std::shared_ptr<MainQueue> mainQueue;
        std::shared_ptr<DistributedNotificationCenter> notifications;
        std::shared_ptr<StatusBar> statusBar;
        std::shared_ptr<const ProcessProbe> processes;
        std::shared_ptr<ProcessActivator> activator;
        // Asks the application to end normally; its end runs applicationWillTerminate().
        std::function<void()> terminate;
    };

    // `parentPid` as parentProcessId() read it; below 1: no parent.
    SleepStatusItemApp(std::int32_t parentPid, Services services);
    ~SleepStatusItemApp();
    SleepStatusItemApp(const SleepStatusItemApp&) = delete;
    SleepStatusItemApp& operator=(const SleepStatusItemApp&) = delete;

    // Shows the item with the initial state, observes the state and starts the parent check.
    void applicationDidFinishLaunching();
    // Stops the parent check and the observation.
    void applicationWillTerminate();
    // A state notification from `sender`. With a parent, only the parent's own notifications
    // count: any other program of the user could otherwise make the item claim the computer
    // stays awake while it will sleep. Without one (started by hand) there is nobody to check
    // against, and every notification counts.
    void handleSleepStateNotification(const Notification& notification,
                                      std::optional<pid_t> sender);
    // Posts the request for the sleep panel, then brings the parent forward when it runs.
    void statusItemClicked();

    std::int32_t parentPID() const { return parentPID_; }
    const SleepState& state() const { return state_; }
    const StatusItem* statusItem() const { return statusItem_.get(); }
    bool isWatchingParent() const { return parentTimer_.isActive(); }
    bool isObservingState() const { return observer_.isActive(); }

  private:
    bool hasParent() const { return parentPID_ >= 1; }
    void refreshStatusItem();
    void startParentWatchdog();
    void checkParent();

    const std::int32_t parentPID_;
    const Services services_;
    std::shared_ptr<StatusItem> statusItem_;
    ScopedWorkItem parentTimer_;
    SleepState state_;
    ObserverToken observer_;
    // The timer and the observer reach the delegate through this: gone with it, they do nothing.
    const std::shared_ptr<SleepStatusItemApp*> self_ = std::make_shared<SleepStatusItemApp*>(this);
};

}  // namespace nuvek
