/*
 * Runs a HotkeyManager against simulated hot keys, event taps and accessibility, and records what
 * it triggers. A test builds a rule, plays it through pressCarbon() or typeOnTap(), and then reads
 * accepted(), the notices or the captured log. Time is virtual but the thread factory is the
 * system one, so triggers are kept under a mutex. The log and the simulated hot keys are built
 * from the virtual time, which makes the order of the members matter.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hotkeys/engine/HotkeyManager.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/InlineSerialQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "rules/HotkeyText.h"
#include "shell/AppDiagnostics.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualTime.h"
#include "support/rules/EnabledRule.h"

namespace nuvek::test {

// An enabled rule that runs a shell command with an empty target unless the test says otherwise.
inline ShortcutItem rule(std::string id, std::string key, std::vector<std::string> modifiers,
                         ShortcutAction action = ShortcutAction::runShell,
                         std::string target = "") {
    return enabledRule(std::move(id), std::move(key), std::move(modifiers), action,
                       std::move(target));
}

inline ShortcutItem openApp(std::string id, std::string key, std::vector<std::string> modifiers,
                            std::string target) {
    return rule(std::move(id), std::move(key), std::move(modifiers), ShortcutAction::openApp,
                std::move(target));
}

inline InputEvent keyEvent(EventType type, std::int64_t code, std::uint64_t flags,
                           std::int64_t autorepeat = 0) {
    return InputEvent::keyboard(type, code, flags, autorepeat);
}

// The events log switched on, written synchronously into a temporary home.
class CapturedEventsLog {
  public:
    explicit CapturedEventsLog(std::shared_ptr<const Clock> clock) {
        AppDiagnosticsConfig config;
        config.defaults = std::make_shared<MemoryUserDefaults>();
        config.clock = std::move(clock);
        config.paths = folder_.paths();
        // Answers for the one variable that switches the log on and reports the others as unset,
        // so the real environment has no influence.
        config.environment = [](const std::string& name) -> std::optional<std::string> {
            if (name == AppDiagnostics::environmentVariable) return "1";
            return std::nullopt;
        };
        config.queue = std::make_shared<InlineSerialQueue>();
        AppDiagnostics::configure(std::move(config));
    }
    // Runs before folder_ is destroyed, so the diagnostics are reset while the log's folder still
    // exists.
    ~CapturedEventsLog() { AppDiagnostics::reset(); }
    CapturedEventsLog(const CapturedEventsLog&) = delete;
    CapturedEventsLog& operator=(const CapturedEventsLog&) = delete;

    // Every line without its time stamp: "event key=value ...".
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::error_code ec;
        // No file means nothing has been logged yet, which gives an empty list.
        if (!std::filesystem::exists(AppDiagnostics::logURL(), ec)) return result;
        std::istringstream in(readTextFile(AppDiagnostics::logURL()));
        for (std::string line; std::getline(in, line);) {
            // Without a space, find() gives npos and npos + 1 wraps to 0, so the whole line is
            // kept.
            result.push_back(line.substr(line.find(' ') + 1));
        }
        return result;
    }
    // The lines of one event.
    std::vector<std::string> of(const std::string& event) const {
        std::vector<std::string> all = lines();
        // Keeps a line that is the bare event name or begins with the name and a space; rfind()
        // from position 0 tests only the start of the line. "tap" thus keeps "tap on=1" but drops
        // "tapped".
        std::erase_if(
            all, [&](const std::string& l) { return l != event && l.rfind(event + " ", 0) != 0; });
        return all;
    }

  private:
    TemporaryFolder folder_;
};

// One call of the engine's trigger callback: the rule's id, the context's activate-only flag, the
// virtual time, and whether it came on the thread that built the fixture.
struct AcceptedTrigger {
    std::string id;
    bool activateOnly = false;
    double at = 0;
    bool onMainThread = false;
};

// An engine on the simulated desktop, on virtual time, with its triggers and notices recorded.
class HotkeyEngineTest : public ::testing::Test {
  protected:
    void SetUp() override { engine = makeEngine(); }

    std::unique_ptr<HotkeyManager> makeEngine() { return makeEngine(accessibility); }
    // Takes the accessibility to use, so a test can build an engine with a different trust state;
    // its triggers and notices land in the same lists.
    std::unique_ptr<HotkeyManager> makeEngine(const Accessibility& trust) {
        return std::make_unique<HotkeyManager>(
            hotKeys, taps, trust, *time.clock, time.queue, threads,
            [this](const ShortcutItem& item, HotkeyTriggerContext context) {
                // The callback may come from a thread other than the test's, so the list is
                // changed only under the lock.
                std::lock_guard lock(mutex);
                triggers.push_back({item.id, context.openAppActivateOnly, time.now(),
                                    std::this_thread::get_id() == mainThread});
            },
            [this](const std::string& notice) { notices.push_back(notice); });
    }

    // Presses and releases the rule's Carbon hot key; false when it is not registered.
    bool pressCarbon(const ShortcutItem& item) {
        // The rule's key must have a key code, because the result is dereferenced unchecked.
        const auto code = keyCode(item.key);
        const bool pressed = hotKeys.press(*code, carbonModifiers(item.modifiers));
        hotKeys.release(*code, carbonModifiers(item.modifiers));
        // Runs the work that the press and release left ready on the main queue, so a test can
        // check the triggers straight after the call.
        time.queue.runReady();
        return pressed;
    }
    // Types the rule's combination on the keyboard: true when an application saw the key-down.
    bool typeOnTap(const ShortcutItem& item, std::uint64_t extraFlags = 0) {
        const auto code = static_cast<std::int64_t>(*keyCode(item.key));
        // Bits in extraFlags are added to the rule's own modifiers, for both the key-down and the
        // key-up.
        const std::uint64_t flags = cgModifiers(item.modifiers) | extraFlags;
        const bool reached = taps.post(keyEvent(EventType::keyDown, code, flags));
        taps.post(keyEvent(EventType::keyUp, code, flags));
        return reached;
    }

    // Returns a copy made under the lock, which stays unchanged if another trigger arrives while
    // the test reads it.
    std::vector<AcceptedTrigger> accepted() {
        std::lock_guard lock(mutex);
        return triggers;
    }
    std::vector<std::string> acceptedIDs() {
        std::vector<std::string> ids;
        for (const auto& t : accepted()) ids.push_back(t.id);
        return ids;
    }

    // Taken while the fixture is constructed, so the test must be driven from that same thread for
    // onMainThread to mean anything.
    const std::thread::id mainThread = std::this_thread::get_id();
    // Must stay above log and hotKeys, whose initializers use its clock and queue.
    VirtualTime time;
    CapturedEventsLog log{time.clock};
    SimHotKeyCenter hotKeys{time.queue};
    SimEventTaps taps;
    SimAccessibility accessibility{true};
    SystemThreadFactory threads;
    std::mutex mutex;  // guards triggers
    std::vector<AcceptedTrigger> triggers;
    std::vector<std::string> notices;
    std::unique_ptr<HotkeyManager> engine;  // last: goes first
};

}  // namespace nuvek::test
