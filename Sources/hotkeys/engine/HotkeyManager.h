#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "hotkeys/engine/HotkeyTriggerContext.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/EventTap.h"
#include "platform/EventTapFactory.h"
#include "platform/HotKeyCenter.h"
#include "platform/InputEvent.h"
#include "platform/MainQueue.h"
#include "platform/RunLoop.h"
#include "platform/ThreadFactory.h"
#include "rules/ShortcutAction.h"
#include "rules/ShortcutItem.h"

namespace nuvek {

// Turns the enabled shortcut rules into global hot keys. Each rule is offered to the Carbon hot-key
// registry first; a combination it refuses is served by an event tap on a thread of its own
// ("高级监听"), which also watches key releases and modifier changes for open-app rules. Every
// match is debounced per rule and handed to `onTrigger` with its context.
//
// All public operations run on the main thread. `onTrigger` runs on the main thread for Carbon hot
// keys and on the tap thread for tap matches; `onNotice` always runs on the main thread.
class HotkeyManager final {
  public:
    using TriggerCallback =
        std::function<void(const ShortcutItem& item, HotkeyTriggerContext context)>;
    using NoticeCallback = std::function<void(const std::string& notice)>;

    static constexpr std::string_view eventTapThreadName = "nuvek-hotkeys-eventtap";
    // The signature half of every hot-key id the engine registers.
    static constexpr std::string_view signatureCode = "NUVK";
    // Seconds a hold session stays usable after its last trigger.
    static constexpr double openAppHoldSessionIdleTimeout = 1.2;

    // Installs the Carbon handler at once. The engine keeps references to the platform
    // facilities, which must outlive it; `threads` starts the tap's thread.
    HotkeyManager(HotKeyCenter& hotKeyCenter, EventTapFactory& eventTapFactory,
                  const Accessibility& accessibility, const Clock& clock, MainQueue& mainQueue,
                  ThreadFactory& threads, TriggerCallback onTrigger, NoticeCallback onNotice);
    // Stops the tap and joins its thread before anything else goes, then unregisters.
    ~HotkeyManager();
    HotkeyManager(const HotkeyManager&) = delete;
    HotkeyManager& operator=(const HotkeyManager&) = delete;

    // Drops every registration and the tap, then registers the enabled rules of `items`;
    // afterwards failures() holds this run's texts.
    void registerItems(const std::vector<ShortcutItem>& items);
    // No hot keys, no tap, no failure texts until the next registerItems().
    void suspendAll();
    // The failure texts of the last registerItems(): rule order, at most one tap text last.
    const std::vector<std::string>& failures() const { return failures_; }
    // Called just before the dispatcher sends Command-W to a browser itself.
    void allowBrowserCommandWForMoment();

    // Minimum time between two accepted triggers of one rule.
    static double debounceInterval(ShortcutAction action);
    // Key code in decimal, "|", then the modifier words sorted ascending and joined with "+".
    static std::string eventTapSignature(std::uint32_t code,
                                         const std::vector<std::string>& modifiers);

  private:
    struct OpenAppHoldSession {
        std::set<std::string> modifiers;
        // Quartz bits of `modifiers`; `allModifiersKnown` is false when a word has no bit, so
        // that no event can hold every word.
        std::uint64_t modifierMask = 0;
        bool allModifiersKnown = true;
        std::string lastTarget;
        std::int64_t lastTriggeredAt = 0;  // uptime, nanoseconds
    };

    void installCarbonHandler();
    HotKeyCenter::Status handleCarbonEvent(const HotKeyCenter::Event& event);
    void unregisterAll();
    void stopEventTap();
    void startEventTapIfPossible(bool requiresAuthorizationNotice);
    void runEventTapThread(const std::shared_ptr<RunLoop>& loop,
                           const std::shared_ptr<EventTap>& tap, bool sessionWatch,
                           std::size_t fallback, std::size_t releaseWatch);
    EventTap::Decision handleTapEvent(InputEvent& event);
    EventTap::Decision handleTapKeyDown(const InputEvent& event);
    void handleKeyUp(const InputEvent& event);
    void endHoldSessionIfReleased(std::uint64_t flags);
    void reenableEventTap();
    void trigger(const ShortcutItem& item);

    HotKeyCenter& hotKeyCenter_;
    EventTapFactory& eventTapFactory_;
    const Accessibility& accessibility_;
    const Clock& clock_;
    MainQueue& mainQueue_;
    ThreadFactory& threads_;

    // Main thread only.
    std::optional<HotKeyCenter::HandlerRef> eventHandlerRef_;
    std::vector<HotKeyCenter::HotKeyRef> hotkeyRefs_;
    std::thread eventTapThread_;
    std::uint32_t nextID_ = 1;
    const std::uint32_t signature_;
    std::vector<std::string> failures_;

    // Shared by the main thread and the tap thread. Never held while calling out.
    mutable std::mutex stateLock_;
    std::unordered_map<std::uint32_t, ShortcutItem> hotkeyMap_;                  // by stateLock_
    std::unordered_map<std::uint32_t, std::uint32_t> carbonOpenAppKeyCodeByID_;  // by stateLock_
    std::set<std::uint32_t> heldCarbonOpenAppHotkeyIDs_;                         // by stateLock_
    std::optional<OpenAppHoldSession> openAppHoldSession_;                       // by stateLock_
    std::shared_ptr<EventTap> eventTap_;                                         // by stateLock_
    std::shared_ptr<RunLoop> eventTapRunLoop_;                                   // by stateLock_
    std::vector<ShortcutItem> eventTapItems_;                                    // by stateLock_
    // The tap rules by key code and Quartz modifier bits (see tapKey()), so that matching a
    // key-down builds no text.
    std::unordered_map<std::uint64_t, ShortcutItem> eventTapItemMap_;  // by stateLock_
    // Rule id to the uptime (nanoseconds) of its last accepted trigger; never cleared.
    std::unordered_map<std::string, std::int64_t> lastTriggeredAt_;  // by stateLock_
    std::int64_t allowBrowserCommandWUntil_ = 0;                     // by stateLock_

    const TriggerCallback onTrigger_;
    const NoticeCallback onNotice_;
};

}  // namespace nuvek
