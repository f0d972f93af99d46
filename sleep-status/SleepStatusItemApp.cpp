/*
 * Runs the helper's status item from launch to termination. Launch adds and draws the item,
 * observes state notifications and starts the repeating parent check. Each accepted notification
 * replaces the whole state and redraws the item, while a click sends a request back and leaves the
 * state alone.
 */
#include "sleep-status/SleepStatusItemApp.h"

#include <string>
#include <utility>

#include "shell/NotificationNames.h"

namespace nuvek {

SleepStatusItemApp::SleepStatusItemApp(std::int32_t parentPid, Services services)
    : parentPID_(parentPid), services_(std::move(services)) {}

SleepStatusItemApp::~SleepStatusItemApp() {
    // The item is null if launching never happened. It is removed here and not at termination, so
    // it lasts as long as this object.
    if (statusItem_) services_.statusBar->removeItem(statusItem_);
}

void SleepStatusItemApp::applicationDidFinishLaunching() {
    std::weak_ptr<SleepStatusItemApp*> weak = self_;
    // The item's position is not kept, so it needs no saved name. Its one action is the main
    // program's window (with the sleep panel); the click handler below decides what happens.
    statusItem_ = services_.statusBar->addItem("", [weak](MenuAction) {
        if (const auto self = weak.lock()) (*self)->statusItemClicked();
    });
    statusItem_->setClickAction(MenuAction::showWindow);
    // Gives the item its initial look before any notification can arrive.
    refreshStatusItem();
    observer_ = services_.notifications->addObserverWithSender(
        std::string(NotificationNames::sleepStatusStateChanged),
        [weak](const Notification& notification, std::optional<pid_t> sender) {
            if (const auto self = weak.lock()) {
                (*self)->handleSleepStateNotification(notification, sender);
            }
        });
    startParentWatchdog();
}

void SleepStatusItemApp::applicationWillTerminate() {
    parentTimer_.cancel();
    observer_.remove();
}

void SleepStatusItemApp::handleSleepStateNotification(const Notification& notification,
                                                      std::optional<pid_t> sender) {
    // A missing sender compares unequal to every pid, so with a parent such a notification is
    // dropped too.
    if (hasParent() && sender != static_cast<pid_t>(parentPID_)) return;
    state_ = SleepState::fromUserInfo(notification.userInfo);
    refreshStatusItem();
}

void SleepStatusItemApp::statusItemClicked() {
    services_.notifications->post(std::string(NotificationNames::showSleepManagement));
    // Without a parent the request is still posted, but there is no process to bring forward.
    if (hasParent()) (void)services_.activator->activate(parentPID_);
}

void SleepStatusItemApp::refreshStatusItem() {
    if (statusItem_) statusItem_->setLook(state_.look());
}

void SleepStatusItemApp::startParentWatchdog() {
    std::weak_ptr<SleepStatusItemApp*> weak = self_;
    parentTimer_ = ScopedWorkItem(services_.mainQueue->every(parentCheckInterval, [weak] {
        if (const auto self = weak.lock()) (*self)->checkParent();
    }));
}

void SleepStatusItemApp::checkParent() {
    // Without a parent the timer still ticks, but it never ends the helper.
    if (hasParent() && !services_.processes->isRunning(parentPID_)) services_.terminate();
}

}  // namespace nuvek
