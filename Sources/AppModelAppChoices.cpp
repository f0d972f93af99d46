#include <algorithm>

#include "AppModel.h"
#include "rules/TargetPrefixes.h"
#include "text/TextCollation.h"

// The two short lists of applications the action menu offers to an open-app rule: what runs now
// and the first entries of the launcher's catalogue. Built fresh on every call.

namespace nuvek {

std::vector<AppChoice> AppModel::runningAppChoices() const {
    std::vector<AppChoice> choices;
    for (const auto& application : env_.workspace->runningApplications()) {
        if (application.activationPolicy != ActivationPolicy::regular) continue;
        if (!application.localizedName || application.localizedName->empty()) continue;
        std::string target;
        if (application.bundleIdentifier) {
            target = bundleTarget(*application.bundleIdentifier);
        } else if (application.bundleURL) {
            target = application.bundleURL->string();
        } else {
            target = *application.localizedName;
        }
        choices.push_back(AppChoice{target, *application.localizedName, target, "运行中"});
    }
    // Localised and case-insensitive; equal names keep the workspace's order.
    const TextCollation collation = TextCollation::forSetting(env_.collationLocale);
    std::stable_sort(choices.begin(), choices.end(), [&](const AppChoice& a, const AppChoice& b) {
        return collation.less(a.name, b.name);
    });
    return choices;
}

std::vector<AppChoice> AppModel::installedAppChoices(std::size_t limit) {
    // A rescan started here reports later; this call may give an empty list.
    if (launcherApps->empty() && !*isLauncherScanning) ensureLauncherAppsReady();
    std::vector<AppChoice> choices;
    for (const auto& app : *launcherApps) {
        if (choices.size() >= limit) break;
        const std::string target =
            app.bundleIdentifier.empty() ? app.path : bundleTarget(app.bundleIdentifier);
        choices.push_back(AppChoice{target, app.name, target, "应用程序"});
    }
    return choices;
}

}  // namespace nuvek
