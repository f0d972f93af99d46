#pragma once

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "launcher/LauncherApp.h"
#include "support/ui/UiFixture.h"
#include "ui/ModelRefresh.h"

namespace nuvek::test {

// A model holding a launcher catalogue and rules the test sets, and the views' refresh.
class LauncherViewFixture : public UiFixture {
  protected:
    // A catalogued application with a bundle identifier, under `parent` (default: the
    // sandbox's /Applications).
    LauncherApp app(const std::string& name, const std::string& bundleID,
                    const std::string& initials = "", std::filesystem::path parent = {}) const {
        LauncherApp made;
        made.id = bundleID;
        made.name = name;
        made.bundleIdentifier = bundleID;
        made.path = ((parent.empty() ? paths.applications : parent) / (name + ".app")).string();
        made.initials = initials;
        return made;
    }
    // An enabled open-app rule giving `target` the combination Option-`key`.
    static ShortcutItem hotkeyFor(const LauncherApp& target, const std::string& key = "J") {
        ShortcutItem rule = makeRule("打开 " + target.name, key, {"option"},
                                     ShortcutAction::openApp, "bundle:" + target.bundleIdentifier);
        rule.id = "rule-" + target.id;
        rule.scope = "App";
        return rule;
    }
    // The model with exactly this catalogue and these rules, and a refresh watching it.
    AppModel& modelWith(std::vector<LauncherApp> apps,
                        const std::vector<ShortcutItem>& rules = {}) {
        AppModel& m = modelWithRules(rules);
        m.launcherApps = std::move(apps);
        refresh = std::make_unique<ModelRefresh>(m.objectWillChange);
        return m;
    }
    // `count` bundles "App <n>.app" (identifier "com.example.<n>") in the sandbox's Applications,
    // scanned into the model's catalogue as the program does: the index is fresh afterwards, so
    // a view coming on screen starts no rescan that would replace the catalogue.
    AppModel& modelWithInstalled(std::size_t count, const std::vector<ShortcutItem>& rules = {}) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = "App " + std::to_string(i);
            makeApp(paths.applications, name + ".app", "com.example." + std::to_string(i), name);
        }
        AppModel& m = modelWithRules(rules);
        refresh = std::make_unique<ModelRefresh>(m.objectWillChange);
        m.refreshLauncherApps();
        time.queue.runReady();
        EXPECT_EQ(m.launcherApps->size(), count);
        EXPECT_FALSE(*m.isLauncherScanning);
        return m;
    }
    static std::vector<std::string> idsOf(const std::vector<LauncherApp>& apps) {
        std::vector<std::string> ids;
        for (const LauncherApp& listed : apps) ids.push_back(listed.id);
        return ids;
    }
    // Many applications named "App <n>" with identifiers "com.example.<n>".
    std::vector<LauncherApp> numberedApps(std::size_t count) const {
        std::vector<LauncherApp> apps;
        for (std::size_t i = 0; i < count; ++i) {
            apps.push_back(app("App " + std::to_string(i), "com.example." + std::to_string(i)));
        }
        return apps;
    }
    // Lets the rescan a view started on coming on screen report (an empty or unknown catalogue
    // is scanned at once; the result arrives on the main queue), then refreshes.
    void finishScan() {
        time.queue.runReady();
        settle();
    }
    // The refresh the last change scheduled, run as the event loop would.
    void settle() {
        flush();
        if (refresh && refresh->isScheduled()) refresh->refreshNow();
    }

    std::unique_ptr<ModelRefresh> refresh;
};

}  // namespace nuvek::test
