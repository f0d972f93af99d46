#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileIO.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "rules/HotkeyText.h"
#include "rules/ShortcutItemJson.h"
#include "support/hotkeys/ExecutorFixture.h"

namespace nuvek::test {

// A model on the simulated desktop with the events log on: built on exactly the given rules or
// started as the program starts it, with handlers that count their calls and notification
// centres that count what was posted. Header-only: the threads executable uses it too.
class DispatchFixture : public ExecutorFixture {
  protected:
    explicit DispatchFixture(bool realProcesses = false) : ExecutorFixture(realProcesses) {
        for (const char* name :
             {"cn.vorn.nuvek.hotkeys.showWindow", "cn.vorn.nuvek.hotkeys.showLauncher",
              "cn.vorn.nuvek.hotkeys.sleepStatusItemChanged"}) {
            observations.push_back(localCentre->addObserver(
                name, [this](const Notification& n) { ++posted["local " + n.name]; }));
            observations.push_back(distributedCentre->addObserver(
                name, [this](const Notification& n) { ++posted["distributed " + n.name]; }));
        }
    }
    // The model goes before the counters its notifications reach.
    ~DispatchFixture() override { dropModel(); }

    // The bare model: every field at its first value, nothing loaded.
    AppModel& makeModel() {
        AppModelEnvironment env = desktopEnvironment(true);
        env.notificationCenter = localCentre;
        env.distributedNotificationCenter = distributedCentre;
        dropModel();
        return makeDesktopModel(std::move(env));
    }
    // The program's start-up on the rules written so far (or the built-in ones).
    AppModel& startModel() {
        AppModel& m = makeModel();
        m.start();
        return m;
    }
    // A model on exactly these rules (no repair), saved, with its hot-key engine registered and
    // the selection on the first rule.
    AppModel& modelWith(const std::vector<ShortcutItem>& rules) {
        AppModel& m = makeModel();
        m.items = rules;
        if (!rules.empty()) m.selectedID = rules.front().id;
        m.saveOnly();
        m.createHotkeyManager();
        m.reloadHotkeys();
        return m;
    }
    void installHandlers() {
        model().showWindowHandler = [this] { ++shownWindows; };
        model().presentWindowHandler = [this] { ++presentedWindows; };
        model().showLauncherHandler = [this] { ++shownLaunchers; };
    }

    // Runs the main queue's due work, as the main run loop would.
    void settle() { time.queue.runReady(); }

    // A key-down with Quartz modifier flags of these words.
    static InputEvent keyDown(const std::string& key, const std::vector<std::string>& modifiers) {
        InputEvent event;
        event.type = EventType::keyDown;
        event.keyCode = *keyCode(key);
        event.flags = cgModifiers(modifiers);
        return event;
    }
    static InputEvent keyDownCode(std::int64_t code) {
        InputEvent event;
        event.keyCode = code;
        return event;
    }

    // Presses a registered combination (Carbon) and lets the main queue deliver it.
    bool pressHotKey(const std::string& key, const std::vector<std::string>& modifiers) {
        const bool registered = hotKeys->press(*keyCode(key), carbonModifiers(modifiers));
        settle();
        return registered;
    }

    const ShortcutItem& rule(const std::string& id) {
        static const ShortcutItem missing;
        const auto& rules = *model().items;
        const auto found = std::find_if(rules.begin(), rules.end(),
                                        [&](const ShortcutItem& r) { return r.id == id; });
        if (found != rules.end()) return *found;
        ADD_FAILURE() << "no rule " << id;
        return missing;
    }
    // The rules as saved in "shortcuts.json".
    std::vector<ShortcutItem> savedRules() const {
        auto text = readWholeFile(rulesFile());
        if (!text) return {};
        auto rules = decodeShortcutItemsDocument(*text);
        return rules ? *rules : std::vector<ShortcutItem>{};
    }

    // Makes every save fail: the rule file's place is taken by a folder that is not empty.
    void breakRuleFile() {
        std::filesystem::remove(rulesFile());
        std::filesystem::create_directories(rulesFile() / "taken");
    }

    std::shared_ptr<LocalNotificationCenter> localCentre =
        std::make_shared<LocalNotificationCenter>();
    std::shared_ptr<LocalNotificationCenter> distributedCentre =
        std::make_shared<LocalNotificationCenter>();
    // "local NAME" or "distributed NAME" to the number of posts.
    std::map<std::string, int> posted;
    std::vector<ObserverToken> observations;
    int shownWindows = 0;
    int presentedWindows = 0;
    int shownLaunchers = 0;
};

}  // namespace nuvek::test
