/*
 * Offers each rule to the Carbon registry, gives refused ones to an event tap, and brings the
 * matches of both into trigger(), which debounces them and tracks the open-app hold session.
 * registerItems() tears down the previous run, fills its tables locally, publishes them under
 * stateLock_ and only then starts the tap. Handlers copy the rule they need under that lock and
 * release it before logging or calling out. Carbon presses and tap key-ups share the set of held
 * ids, so a release is taken once, whichever source reports it first. The tap thread must have
 * ended before another starts or the engine goes.
 */
#include "hotkeys/engine/HotkeyManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "hotkeys/engine/EventTapThreadEnd.h"
#include "rules/HotkeyText.h"
#include "rules/Joined.h"
#include "shell/AppDiagnostics.h"

namespace nuvek {
namespace {

constexpr std::string_view unauthorizedText =
    "高级监听未授权：点「打开辅助功能」登记到列表后，手动打开「云杉工坊」开关。";
constexpr std::string_view tapFailedUntrustedText = "高级监听启动失败：请重新授权辅助功能后重启。";
constexpr std::string_view tapFailedText = "后台全局监听启动失败：请确认辅助功能权限后重启。";
constexpr std::string_view tapRecoveredText = "高级监听已自动恢复。";
constexpr double browserCommandWAllowance = 0.8;

// The tap's lookup key: the key code and the Quartz bits of the four modifiers. An event's other
// flag bits (Caps Lock, fn, numeric pad) never take part.
std::uint64_t tapKey(std::uint32_t code, std::uint64_t flags) {
    // The code fills the upper 32 bits and the masked flags stay below, so the two halves cannot
    // mix: code 12 with Command (0x100000) gives 0xC00100000, with or without Caps Lock.
    return (std::uint64_t{code} << 32) | (flags & kQuartzModifierMask);
}

bool isKnownModifier(const std::string& word) {
    return std::find(modifierOrder.begin(), modifierOrder.end(), word) != modifierOrder.end();
}

}  // namespace

HotkeyManager::HotkeyManager(HotKeyCenter& hotKeyCenter, EventTapFactory& eventTapFactory,
                             const Accessibility& accessibility, const Clock& clock,
                             MainQueue& mainQueue, ThreadFactory& threads,
                             TriggerCallback onTrigger, NoticeCallback onNotice)
    : hotKeyCenter_(hotKeyCenter),
      eventTapFactory_(eventTapFactory),
      accessibility_(accessibility),
      clock_(clock),
      mainQueue_(mainQueue),
      threads_(threads),
      signature_(fourCharCode(signatureCode)),
      onTrigger_(std::move(onTrigger)),
      onNotice_(std::move(onNotice)) {
    // Comes last in the constructor, since the handler captures `this` and may use the members set
    // up above.
    installCarbonHandler();
}

HotkeyManager::~HotkeyManager() {
    // The tap thread calls into the engine: it ends before anything else goes.
    stopEventTap();
    unregisterAll();
    // Empty when the installation failed, and then there is no handler to remove. Otherwise it has
    // to go, because its closure holds `this`.
    if (!eventHandlerRef_) return;
    if (const auto status = hotKeyCenter_.removeHandler(*eventHandlerRef_);
        status != HotKeyCenter::noErr) {
        AppDiagnostics::log("hotkey_carbon_handler_remove_failed",
                            {{"status", std::to_string(status)}});
    }
}

double HotkeyManager::debounceInterval(ShortcutAction action) {
    // The interval counts from the last accepted trigger of the same rule. Rules with different
    // ids never hold each other back, even when they share an action.
    switch (action) {
        case ShortcutAction::showPanel:
        case ShortcutAction::showSleepPanel:
            return 0.2;
        case ShortcutAction::showLauncher:
            return 0.35;
        default:
            return 0.12;
    }
}

std::string HotkeyManager::eventTapSignature(std::uint32_t code,
                                             const std::vector<std::string>& modifiers) {
    // Sorting makes the order of the words irrelevant: code 12 with "shift", "command" gives
    // "12|command+shift". Repeated words stay, so "shift", "shift" gives "12|shift+shift", and an
    // empty list gives "12|".
    std::vector<std::string> sorted = modifiers;
    std::sort(sorted.begin(), sorted.end());
    return std::to_string(code) + "|" + joined(sorted, "+");
}

// ---------------------------------------------------------------- Carbon hot keys

void HotkeyManager::installCarbonHandler() {
    const auto installation = hotKeyCenter_.installHandler(
        [this](const HotKeyCenter::Event& event) { return handleCarbonEvent(event); });
    // A failure is logged and leaves eventHandlerRef_ empty, which the destructor reads as nothing
    // to remove.
    if (installation.status != HotKeyCenter::noErr) {
        AppDiagnostics::log("hotkey_carbon_handler_failed",
                            {{"status", std::to_string(installation.status)}});
        return;
    }
    eventHandlerRef_ = installation.ref;
}

HotKeyCenter::Status HotkeyManager::handleCarbonEvent(const HotKeyCenter::Event& event) {
    if (!event.hotKeyID) return HotKeyCenter::eventParameterNotFoundErr;
    const std::uint32_t id = event.hotKeyID->id;  // the signature half is not compared
    const auto kind = hotKeyEventKindFromRaw(event.kind);
    // Kinds other than pressed and released are answered with noErr and change no state.
    if (!kind) return HotKeyCenter::noErr;

    ShortcutItem item;
    bool heldRepeat = false;
    bool released = false;
    {
        // The rule is copied out so that the lock can go before trigger(), which takes the same
        // non-recursive mutex and would deadlock if it were still held here.
        std::lock_guard lock(stateLock_);
        const auto found = hotkeyMap_.find(id);
        // An id that unregisterAll() has already dropped ends here without a trigger.
        if (found == hotkeyMap_.end()) return HotKeyCenter::noErr;
        item = found->second;
        if (item.action == ShortcutAction::openApp) {
            if (*kind == HotKeyCenter::EventKind::pressed) {
                // insert() reports false when the id is already in the set. The first press adds
                // it and goes on; a second press without a release in between counts as a repeat.
                // Only open-app rules are tracked, so for other actions the debounce alone limits
                // repeats.
                heldRepeat = !heldCarbonOpenAppHotkeyIDs_.insert(id).second;
            } else {
                // False when handleKeyUp() has already erased the id on the tap thread, so one
                // release is logged once and not by both sources.
                released = heldCarbonOpenAppHotkeyIDs_.erase(id) > 0;
            }
        }
    }

    // The texts of these lines are made only while the log is on.
    if (*kind == HotKeyCenter::EventKind::released) {
        if (released && AppDiagnostics::isEnabled()) {
            AppDiagnostics::logOnHotPath("hotkey_carbon_release", {{"id", std::to_string(id)},
                                                                   {"item", item.name},
                                                                   {"key", item.displayHotkey()},
                                                                   {"source", "carbon"}});
        }
        // A release never triggers a rule; its use is to clear the held mark above, so that the
        // next press counts as new.
        return HotKeyCenter::noErr;
    }
    if (heldRepeat) {
        if (AppDiagnostics::isEnabled()) {
            AppDiagnostics::logOnHotPath(
                "hotkey_carbon_held_repeat_ignored",
                {{"id", std::to_string(id)}, {"item", item.name}, {"key", item.displayHotkey()}});
        }
        return HotKeyCenter::noErr;
    }
    if (AppDiagnostics::isEnabled()) {
        AppDiagnostics::logOnHotPath("hotkey_carbon_match",
                                     {{"item", item.name}, {"key", item.displayHotkey()}});
    }
    trigger(item);
    return HotKeyCenter::noErr;
}

void HotkeyManager::unregisterAll() {
    std::vector<HotKeyCenter::HotKeyRef> refs;
    // The member is emptied before the registry is called. A reference that fails to unregister is
    // logged and not tried again.
    refs.swap(hotkeyRefs_);
    for (const auto& ref : refs) {
        if (const auto status = hotKeyCenter_.unregisterHotKey(ref);
            status != HotKeyCenter::noErr) {
            AppDiagnostics::log("hotkey_carbon_unregister_failed",
                                {{"status", std::to_string(status)}});
        }
    }
    // The ids of the old run lose their meaning here, so the tables, the held marks and the hold
    // session go together. lastTriggeredAt_ stays, and a rule triggered just before a new
    // registration is still debounced after it.
    std::lock_guard lock(stateLock_);
    hotkeyMap_.clear();
    carbonOpenAppKeyCodeByID_.clear();
    heldCarbonOpenAppHotkeyIDs_.clear();
    openAppHoldSession_.reset();
}

// ---------------------------------------------------------------- registration

void HotkeyManager::registerItems(const std::vector<ShortcutItem>& items) {
    // Both steps come before anything new is built: stopEventTap() clears the tap tables, and it
    // joins the old thread, whose std::thread object is assigned again later.
    unregisterAll();
    stopEventTap();
    failures_.clear();
    // Numbering can start over because the old ids have left hotkeyMap_. Ids are unique within one
    // run only.
    nextID_ = 1;
    // Read once before the rules are registered; startEventTapIfPossible() asks again. This
    // earlier answer decides which notice the user gets.
    const bool trustedAtStart = accessibility_.isProcessTrusted();

    // Built without the lock (the registry is called out to), published under it at the end.
    std::unordered_map<std::string, const ShortcutItem*> seen;
    std::unordered_map<std::uint32_t, ShortcutItem> carbonItems;
    std::unordered_map<std::uint32_t, std::uint32_t> openAppKeyCodes;
    std::vector<ShortcutItem> tapItems;
    std::unordered_map<std::uint64_t, ShortcutItem> tapItemMap;

    for (const ShortcutItem& item : items) {
        if (!item.enabled) continue;
        const auto code = keyCode(item.key);
        if (!code) {
            failures_.push_back(item.name + "：不支持按键 " + item.key);
            continue;
        }
        const std::string signature = hotkeySignature(item.key, item.modifiers);
        // The first enabled rule with a combination wins, and later ones are reported with its
        // name. Disabled rules and rules with an unsupported key never enter `seen`, so they block
        // nobody.
        if (const auto earlier = seen.find(signature); earlier != seen.end()) {
            failures_.push_back(item.name + "：" + item.displayHotkey() + " 与「" +
                                earlier->second->name + "」冲突，已跳过。");
            continue;
        }
        // The pointer refers into `items`, which outlives this map. The combination is taken even
        // if the registry refuses it below, so a duplicate cannot slip in through the tap.
        seen.emplace(signature, &item);

        const auto registration = hotKeyCenter_.registerHotKey(
            *code, carbonModifiers(item.modifiers), {signature_, nextID_});
        // Success needs both a good status and a reference, since without the reference the key
        // could not be unregistered later.
        if (registration.status == HotKeyCenter::noErr && registration.ref) {
            hotkeyRefs_.push_back(*registration.ref);
            carbonItems.emplace(nextID_, item);
            if (item.action == ShortcutAction::openApp) openAppKeyCodes.emplace(nextID_, *code);
            // Advances only after a success. If id 3 is refused, the next rule is offered with id
            // 3 again, and the ids in use have no gaps.
            ++nextID_;
            continue;
        }
        tapItems.push_back(item);
        // A tap event names each modifier at most once and only the four known words, so a rule
        // whose list holds anything else can never match; it is served by nothing.
        const std::uint64_t bits = cgModifiers(item.modifiers);
        // The words are turned into bits and back, and the two texts agree only if nothing was
        // lost. An unknown word has no bit and vanishes on the way, so the texts differ and the
        // rule stays out of the map.
        if (eventTapSignature(*code, item.modifiers) ==
            eventTapSignature(*code, modifierNames(bits))) {
            tapItemMap.emplace(tapKey(*code, bits), item);
        }
        failures_.push_back(item.name + "：" + item.displayHotkey() + " 已改用高级监听。");
    }

    // Counted now, because the maps are moved from below and their sizes could not be relied on
    // for the log line.
    const std::size_t carbonCount = carbonItems.size();
    const std::size_t fallbackCount = tapItems.size();
    const bool needsWatching = !tapItems.empty() || !openAppKeyCodes.empty();
    {
        // All four tables change under one lock, so a handler never sees ids from one run beside
        // key codes from another.
        std::lock_guard lock(stateLock_);
        hotkeyMap_ = std::move(carbonItems);
        carbonOpenAppKeyCodeByID_ = std::move(openAppKeyCodes);
        eventTapItems_ = std::move(tapItems);
        eventTapItemMap_ = std::move(tapItemMap);
    }
    // Must follow the publishing above, as the event mask is worked out from the published tables.
    startEventTapIfPossible(!trustedAtStart && needsWatching);
    AppDiagnostics::log("hotkey_register", {{"carbon", std::to_string(carbonCount)},
                                            {"fallback", std::to_string(fallbackCount)},
                                            {"failures", std::to_string(failures_.size())}});
}

void HotkeyManager::suspendAll() {
    unregisterAll();
    stopEventTap();
    failures_.clear();
}

// ---------------------------------------------------------------- the event tap

void HotkeyManager::startEventTapIfPossible(bool requiresAuthorizationNotice) {
    // Needs the previous tap to be stopped first: assigning to eventTapThread_ while it is still
    // joinable would end the process through std::terminate.
    std::size_t fallback = 0;
    std::size_t releaseWatch = 0;
    bool openAppTapItem = false;
    {
        std::lock_guard lock(stateLock_);
        fallback = eventTapItems_.size();
        releaseWatch = carbonOpenAppKeyCodeByID_.size();
        openAppTapItem =
            std::any_of(eventTapItems_.begin(), eventTapItems_.end(),
                        [](const auto& i) { return i.action == ShortcutAction::openApp; });
    }
    // Asks only for the events some rule needs. A single open-app rule held by Carbon gives keyUp
    // and flagsChanged without keyDown; a single refused rule with another action gives keyDown
    // alone; with neither kind of rule the mask is 0 and no tap is made.
    EventMask mask = 0;
    if (fallback > 0) mask |= eventMaskBit(EventType::keyDown);
    if (releaseWatch > 0) mask |= eventMaskBit(EventType::keyUp);
    const bool sessionWatch = releaseWatch > 0 || openAppTapItem;
    if (sessionWatch) mask |= eventMaskBit(EventType::flagsChanged);
    if (mask == 0) return;

    // Without trust no tap is created, while Carbon keys stay registered. The notice is added only
    // if trust was already missing when the registration began and some rule needs watching.
    if (!accessibility_.isProcessTrusted()) {
        if (requiresAuthorizationNotice) failures_.emplace_back(unauthorizedText);
        return;
    }

    const auto callback = [this](InputEvent& event) { return handleTapEvent(event); };
    // The HID location is tried first and the session location serves as fallback. defaultTap is
    // needed in both, because a listen-only tap could not swallow a matched key.
    auto tap = eventTapFactory_.createTap(EventTap::Location::hid, EventTap::Placement::headInsert,
                                          EventTap::Options::defaultTap, mask, callback);
    if (!tap) {
        tap =
            eventTapFactory_.createTap(EventTap::Location::session, EventTap::Placement::headInsert,
                                       EventTap::Options::defaultTap, mask, callback);
    }
    if (!tap) {
        // The text follows the trust seen at the start of the registration, although the process
        // is trusted by the time this point is reached.
        failures_.emplace_back(requiresAuthorizationNotice ? tapFailedUntrustedText
                                                           : tapFailedText);
        AppDiagnostics::log("hotkey_eventtap_failed", {{"items", std::to_string(fallback)}});
        return;
    }
    {
        // Stored before the thread starts, because runEventTapThread() compares its own tap with
        // this member and ends if they differ.
        std::lock_guard lock(stateLock_);
        eventTap_ = tap;
    }
    eventTapThread_ = threads_.makeRunLoopThread(
        std::string(eventTapThreadName),
        [this, tap, sessionWatch, fallback, releaseWatch](const std::shared_ptr<RunLoop>& loop) {
            runEventTapThread(loop, tap, sessionWatch, fallback, releaseWatch);
        });
}

void HotkeyManager::runEventTapThread(const std::shared_ptr<RunLoop>& loop,
                                      const std::shared_ptr<EventTap>& tap, bool sessionWatch,
                                      std::size_t fallback, std::size_t releaseWatch) {
    {
        std::lock_guard lock(stateLock_);
        // stopEventTap() came first: this tap is no longer the engine's, end without running.
        if (eventTap_ != tap) return;
        // Published under the same lock as the check above, so stopEventTap() either finds the
        // loop and stops it, or has taken the tap first and the thread returns early.
        eventTapRunLoop_ = loop;
    }
    // The tap joins the loop before it is enabled, so that events have a loop to be delivered on.
    tap->addToRunLoop(loop);
    tap->setEnabled(true);
    AppDiagnostics::log("hotkey_eventtap_started",
                        {{"fallback", std::to_string(fallback)},
                         {"releaseWatch", std::to_string(releaseWatch)},
                         {"sessionWatch", sessionWatch ? "true" : "false"}});
    // Returns at once when stopEventTap() stopped the loop in the meantime.
    loop->run();
}

void HotkeyManager::stopEventTap() {
    std::shared_ptr<EventTap> tap;
    std::shared_ptr<RunLoop> loop;
    {
        // Taking the tap out under the lock is what tells a thread that has not stored its loop
        // yet to give up.
        std::lock_guard lock(stateLock_);
        tap = std::move(eventTap_);
        loop = std::move(eventTapRunLoop_);
        eventTap_.reset();
        eventTapRunLoop_.reset();
        eventTapItems_.clear();
        eventTapItemMap_.clear();
    }
    // Runs without stateLock_, since the tap thread may be waiting for that mutex and the join
    // would never return. For the same reason this must not be called on the tap thread, which
    // cannot join itself.
    endEventTapThread(tap, loop, eventTapThread_);
}

EventTap::Decision HotkeyManager::handleTapEvent(InputEvent& event) {
    switch (event.type) {
        case EventType::keyDown:
            return handleTapKeyDown(event);
        case EventType::keyUp:
            // Key-ups and modifier changes are only observed and always passed on; a matched
            // key-down is the one event this tap swallows.
            handleKeyUp(event);
            return EventTap::Decision::pass;
        case EventType::flagsChanged:
            endHoldSessionIfReleased(event.flags);
            return EventTap::Decision::pass;
        case EventType::tapDisabledByTimeout:
        case EventType::tapDisabledByUserInput:
            reenableEventTap();
            return EventTap::Decision::pass;
        default:
            return EventTap::Decision::pass;
    }
}

EventTap::Decision HotkeyManager::handleTapKeyDown(const InputEvent& event) {
    // Checked before the narrowing cast below, which would wrap a code outside 32 bits onto
    // another key: 2^32 + 12 would become 12.
    if (event.keyCode < 0 || event.keyCode > std::numeric_limits<std::uint32_t>::max()) {
        return EventTap::Decision::pass;
    }
    const std::uint64_t key = tapKey(static_cast<std::uint32_t>(event.keyCode), event.flags);
    ShortcutItem item;
    {
        std::lock_guard lock(stateLock_);
        const auto found = eventTapItemMap_.find(key);
        // Keys without a rule go on to the application untouched.
        if (found == eventTapItemMap_.end()) return EventTap::Decision::pass;
        item = found->second;
    }
    // The texts of these lines are made only while the log is on.
    if (AppDiagnostics::isEnabled()) {
        AppDiagnostics::logOnHotPath(
            event.autorepeat != 0 ? "hotkey_eventtap_autorepeat_ignored" : "hotkey_eventtap_match",
            {{"item", item.name}, {"key", item.displayHotkey()}});
    }
    // Repeats of a held key are swallowed without a trigger, so the front application does not
    // receive them either.
    if (event.autorepeat != 0) return EventTap::Decision::swallow;
    trigger(item);
    return EventTap::Decision::swallow;
}

void HotkeyManager::handleKeyUp(const InputEvent& event) {
    std::vector<std::pair<std::uint32_t, ShortcutItem>> released;
    {
        std::lock_guard lock(stateLock_);
        // Matches on the key code alone and ignores the modifiers, which may have been let go
        // before the key. One key-up can therefore release several held ids, such as two open-app
        // rules on the same key with different modifiers.
        for (auto id = heldCarbonOpenAppHotkeyIDs_.begin();
             id != heldCarbonOpenAppHotkeyIDs_.end();) {
            const auto code = carbonOpenAppKeyCodeByID_.find(*id);
            const auto rule = hotkeyMap_.find(*id);
            const bool matches = code != carbonOpenAppKeyCodeByID_.end() &&
                                 std::int64_t{code->second} == event.keyCode &&
                                 rule != hotkeyMap_.end() &&
                                 rule->second.action == ShortcutAction::openApp;
            if (!matches) {
                ++id;
                continue;
            }
            // Copied for the log before the erase, which returns the next iterator and so keeps
            // the loop valid.
            released.emplace_back(*id, rule->second);
            id = heldCarbonOpenAppHotkeyIDs_.erase(id);
        }
    }
    if (released.empty() || !AppDiagnostics::isEnabled()) return;
    for (const auto& [id, item] : released) {
        AppDiagnostics::logOnHotPath("hotkey_carbon_release", {{"id", std::to_string(id)},
                                                               {"item", item.name},
                                                               {"key", item.displayHotkey()},
                                                               {"source", "eventtap_keyup"}});
    }
}

void HotkeyManager::endHoldSessionIfReleased(std::uint64_t flags) {
    std::set<std::string> endedModifiers;
    {
        std::lock_guard lock(stateLock_);
        if (!openAppHoldSession_) return;
        OpenAppHoldSession& session = *openAppHoldSession_;
        // Keeps the session while every modifier in its mask is still down. With Command and
        // Option in the mask, flags holding only Command leave Option over, and the session ends;
        // an extra Shift changes nothing. A session with an unknown word ends at the first
        // modifier change.
        if (session.allModifiersKnown && (session.modifierMask & ~flags) == 0) return;
        endedModifiers = std::move(session.modifiers);
        openAppHoldSession_.reset();
    }
    if (AppDiagnostics::isEnabled()) {
        AppDiagnostics::logOnHotPath("hotkey_openapp_hold_session_end",
                                     {{"modifiers", joined(endedModifiers, "+")}});
    }
}

void HotkeyManager::reenableEventTap() {
    std::shared_ptr<EventTap> tap;
    {
        // The shared pointer keeps the tap alive after the lock is released, even if
        // stopEventTap() takes it out meanwhile.
        std::lock_guard lock(stateLock_);
        tap = eventTap_;
    }
    // Null once stopEventTap() has taken the tap; it then stays off and no notice is sent.
    if (!tap) return;
    tap->setEnabled(true);
    // The notice goes through a copy of the callback: the engine may be gone when it runs.
    mainQueue_.async([notice = onNotice_] {
        if (notice) notice(std::string(tapRecoveredText));
    });
}

// ---------------------------------------------------------------- trigger

void HotkeyManager::trigger(const ShortcutItem& item) {
    const std::int64_t now = clock_.uptimeNanos();
    const std::int64_t interval = secondsToNanos(debounceInterval(item.action));
    const bool opensApp = item.action == ShortcutAction::openApp;
    // A set, so the order and repetition of the words do not matter when two rules are compared
    // for the same session.
    std::set<std::string> words;
    if (opensApp) words.insert(item.modifiers.begin(), item.modifiers.end());

    bool refused = false;
    bool activateOnly = false;
    std::string previousTarget;
    {
        std::lock_guard lock(stateLock_);
        const auto last = lastTriggeredAt_.find(item.id);
        // A refused trigger does not move the stored time. With 0.12 s, a press accepted at 0 ms
        // refuses one at 100 ms but accepts one at 130 ms. The hold session is left alone as well.
        if (last != lastTriggeredAt_.end() && now - last->second < interval) {
            refused = true;
        } else {
            lastTriggeredAt_.insert_or_assign(item.id, now);
            if (opensApp && words.empty()) {
                // A rule without modifiers has nothing to hold down, so it ends any running
                // session.
                openAppHoldSession_.reset();
            } else if (opensApp) {
                const auto& session = openAppHoldSession_;
                // True when the same modifiers move on to a different target within 1.2 s. Target
                // A at 0 s and B at 1.0 s make B activate-only; B again at 1.5 s has the same
                // target as the session and gets the ordinary behaviour.
                activateOnly = session && session->modifiers == words &&
                               now - session->lastTriggeredAt <=
                                   secondsToNanos(openAppHoldSessionIdleTimeout) &&
                               session->lastTarget != item.target;
                if (activateOnly) previousTarget = session->lastTarget;
                // Every accepted open-app trigger with modifiers replaces the session, so the idle
                // time counts from the latest one. This must come after the comparison above,
                // which reads the old target.
                openAppHoldSession_ = OpenAppHoldSession{
                    words, cgModifiers(item.modifiers),
                    std::all_of(words.begin(), words.end(), isKnownModifier), item.target, now};
            }
        }
    }

    if (refused) {
        AppDiagnostics::logOnHotPath("hotkey_debounce", {{"item", item.name}});
        return;
    }
    if (activateOnly && AppDiagnostics::isEnabled()) {
        AppDiagnostics::logOnHotPath("hotkey_openapp_cross_session_activate_only",
                                     {{"item", item.name},
                                      {"modifiers", joined(words, "+")},
                                      {"previousTarget", previousTarget},
                                      {"target", item.target}});
    }
    AppDiagnostics::logOnHotPath("hotkey_trigger",
                                 {{"action", rawValue(item.action)}, {"item", item.name}});
    // Called without the lock, on the thread the match came from. On the tap thread the callback
    // must not wait for the main thread, which may be joining this one in stopEventTap().
    if (onTrigger_) onTrigger_(item, HotkeyTriggerContext{activateOnly});
}

void HotkeyManager::allowBrowserCommandWForMoment() {
    const std::int64_t until = clock_.uptimeNanos() + secondsToNanos(browserCommandWAllowance);
    std::lock_guard lock(stateLock_);
    allowBrowserCommandWUntil_ = until;
}

}  // namespace nuvek
