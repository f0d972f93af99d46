#include <algorithm>

#include "AppModel.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"

// The two short lists of applications the action menu offers to an open-app rule: what runs now
// and the first entries of the launcher's catalogue. Built fresh on every call.

namespace nuvek {

namespace {

char32_t foldedCase(char32_t scalar) {
    // Letters of the Latin alphabet compare without case; other scripts keep their order.
    if (scalar >= U'A' && scalar <= U'Z') return scalar - U'A' + U'a';
    if ((scalar >= 0xC0 && scalar <= 0xDE && scalar != 0xD7)) return scalar + 0x20;
    return scalar;
}

// Ascending without regard to letter case; equal names keep their order (stable sort).
bool caseInsensitiveLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = foldedCase(nextScalar(a, i));
        const char32_t y = foldedCase(nextScalar(b, j));
        if (x != y) return x < y;
    }
    return i == a.size() && j < b.size();
}

}  // namespace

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
    std::stable_sort(choices.begin(), choices.end(), [](const AppChoice& a, const AppChoice& b) {
        return caseInsensitiveLess(a.name, b.name);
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
